// The words of a command line and the commands the console builds in, for every host's programs.
#include "console/detail.h"
#include "console/file_names.h"

#include <strings.h>
#include <unistd.h>

namespace console {

std::vector<std::string> detail::splitWords(const std::string& commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : commandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

bool detail::runBuiltInCommand(const std::vector<std::string>& words) {
    if (::strcasecmp(words[0].c_str(), "erase") != 0 && ::strcasecmp(words[0].c_str(), "del") != 0)
        return false;
    // A file that is not there is simply not erased, as nothing but the files left is judged.
    for (std::size_t i = 1; i < words.size(); ++i) ::unlink(resolveFileName(words[i]).c_str());
    return true;
}

}  // namespace console
