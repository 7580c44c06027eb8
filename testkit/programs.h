// Programs started by tests and benchmarks without a shell.
#pragma once

#include <string>
#include <vector>

namespace testkit {

// Runs the program words[0] (looked up on PATH) with the other words as its arguments, its
// standard output and error dropped, and waits for it; its exit status, or -1 when it could not
// be started or did not exit.
int runQuietly(const std::vector<std::string>& words);

// Runs words as runQuietly does, under /usr/bin/time, which writes the program's peak memory to
// report; that peak in kB, or -1 when the program or the time tool failed.
double peakMemoryKilobytes(const std::vector<std::string>& words, const std::string& report);

}  // namespace testkit
