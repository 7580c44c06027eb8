// Writers killed at random moments, for the tests that nothing they write is ever left half-done.
#pragma once

#include <functional>

namespace testkit {

// Runs runs times: a child process runs write(0), write(1), ... without end and is sent SIGKILL
// after a random moment of up to longestMicroseconds from its start; check(run) then looks at
// what it left (and readies the next run). Returns how many children the kill ended, which a test
// expects to be all of them.
int killWhileWriting(const std::function<void(long)>& write, const std::function<void(int)>& check,
                     int runs, long longestMicroseconds);

}  // namespace testkit
