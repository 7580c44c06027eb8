// A command line as a program's main receives it, for tests that call a main-like function or
// start a program themselves.
#pragma once

#include <string>
#include <vector>

namespace testkit {

// The program's name and its arguments kept as words; argv() ends with a null pointer.
class CommandLine {
public:
    CommandLine(const std::string& program, const std::vector<std::string>& arguments)
        : words_{program} {
        words_.insert(words_.end(), arguments.begin(), arguments.end());
        for (std::string& word : words_) pointers_.push_back(word.data());
        pointers_.push_back(nullptr);
    }
    // argv points into the words: a copy would point into another's.
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

}  // namespace testkit
