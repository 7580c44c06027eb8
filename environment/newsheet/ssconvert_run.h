// gnumeric's ssconvert, run as a child without a shell: where a program can start one.
#pragma once

#include <string>
#include <vector>

namespace environment {

enum class SsconvertRun { Done, Failed, Missing };

// Runs arguments[0] (ssconvert, found on the PATH) with the arguments: its standard output goes
// to standard error with its messages, its standard input is empty. Done with its wait status in
// status; Missing when it is not installed; Failed, with errno set, when it could not be run.
SsconvertRun runSsconvert(const std::vector<std::string>& arguments, int& status);

}  // namespace environment
