// The range-data file of use's answers, on their way to PUTRANGE's merge: beside the worksheet it
// goes into, readable by its owner alone, never in a folder other users share.
#pragma once

#include <string>

namespace use {

class AnswerFile {
public:
    // Creates the file, empty and mode 0600, in the folder the file destination names will stand
    // in (a symlink's target's); throws std::runtime_error with the message "DESTINATION: cannot
    // create. REASON." when it can't be made.
    // Removed again when the object ends, or by the file library when a signal ends the program,
    // or by the next writer in the folder when this one was killed.
    explicit AnswerFile(const std::string& destination);
    ~AnswerFile();
    AnswerFile(const AnswerFile&) = delete;
    AnswerFile& operator=(const AnswerFile&) = delete;

    [[nodiscard]] const std::string& name() const { return path_; }

private:
    std::string path_;
};

}  // namespace use
