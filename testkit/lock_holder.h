// Another writer in the middle of its work on a file, for the tests of a program that finds it
// so: a child process holding the file library's lock on the file.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <optional>
#include <string>

namespace testkit {

class LockHolder {
public:
    // Returns once a child holds the lock on path; the child lets go after holdFor, having first
    // put contents in the file's place when they are given, as the writer it stands for would.
    LockHolder(const std::string& path, std::chrono::milliseconds holdFor,
               std::optional<std::string> contents = std::nullopt);
    // Waits for the child to end.
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    pid_t child_ = -1;
};

}  // namespace testkit
