/*
 * Runs the putrange binary through the shell in a given folder and turns case descriptions into
 * test names.
 */
#include "rangewriter/tests/putrange_runs.h"

#include <cctype>

namespace rwtest {

int runPutrangeIn(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& input) {
    // Written even for empty input, since the shell's redirection needs the file.
    writeFile(dir + "/stdin.txt", input);
    std::string command = shellQuoted(PUTRANGE_BINARY);
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    return runInFolder(dir, command + " < stdin.txt > stdout.txt 2> stderr.txt");
}

// "length 7" becomes length_7.
std::string caseName(const char* what) {
    std::string name;
    for (const char* c = what; *c != 0; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

}  // namespace rwtest
