// The full-screen USE driven by keys, for the tests that follow the path of one's own data to its
// end.
#pragma once

#include "console/hosts/headless/headless.h"
#include "use/use_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace environment_test {

// Runs USE on the keys in a child process, as center starts it. USE ends by starting center: here
// a stand-in in the folder that only ends. Succeeds when USE ended that way.
inline ::testing::AssertionResult useOnTheScreen(const std::string& keys) {
    { std::ofstream("center") << "#!/bin/sh\nexit 0\n"; }
    std::filesystem::permissions("center", std::filesystem::perms::owner_all);
    const pid_t child = ::fork();
    if (child == 0) {
        console::headless::reset();
        console::headless::setIdleLimit(60);
        console::headless::pushKeys(keys);
        use::runUse();
        ::_exit(3);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "no USE";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "USE ended with status " << status;
    return ::testing::AssertionSuccess();
}

}  // namespace environment_test
