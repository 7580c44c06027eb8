// A writer killed at random moments while it replaces a file, again and again: the destination
// holds the old contents or the new ones, never a part, and after the next replacement in the
// folder no temporary file is left.
#include "filelib/replacement.h"
#include "filelib/tests/temporary_kinds.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using filelib::Outcome;
using filelib::Temporary;

const std::string kOld(200 * 1024, 'o');
const std::string kNew(300 * 1024, 'n');

// Replaces path with kNew in pieces, as a streaming writer does, then ends.
[[noreturn]] void writeAndEnd(const std::string& path, Temporary temporary, int ready) {
    filelib::Replacement replacement;
    ::close(ready);  // the parent's clock starts here, not at the fork
    if (filelib::beginReplacement(replacement, path, true, temporary) != Outcome::Done) ::_exit(2);
    for (std::size_t at = 0; at < kNew.size(); at += 4096) {
        if (!filelib::writeReplacement(replacement, kNew.data() + at, 4096)) ::_exit(3);
    }
    ::_exit(filelib::commitReplacement(replacement, true) == Outcome::Done ? 0 : 4);
}

// Forks a writer and kills it after a random moment; true when the kill ended it.
bool killOneWriter(const std::string& path, Temporary temporary, std::mt19937& random,
                   long longestMicroseconds) {
    int ready[2];
    if (::pipe(ready) != 0) return false;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        writeAndEnd(path, temporary, ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    (void)::read(ready[0], &byte, 1);
    ::close(ready[0]);
    std::uniform_int_distribution<long> moment(0, longestMicroseconds);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

class KilledWriter : public ::testing::TestWithParam<Temporary> {};

TEST_P(KilledWriter, LeavesTheOldFileOrTheNewOneAndNoTemporaryAfterTheNextRun) {
    testkit::ScratchFolder dir("filelib-test");
    const std::string path = dir / "dest";
    auto begin = std::chrono::steady_clock::now();
    testkit::writeFile(path, kOld);
    ASSERT_EQ(filelib::replaceFile(path, kNew), Outcome::Done);
    long runLength = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now() - begin)
                         .count();
    std::mt19937 random(2027);
    int killed = 0;
    for (int run = 0; run < 300; ++run) {
        testkit::writeFile(path, kOld);
        killed += killOneWriter(path, GetParam(), random, runLength * 3 / 2 + 200) ? 1 : 0;
        std::string left = testkit::fileText(path);
        ASSERT_TRUE(left == kOld || left == kNew)
            << "run " << run << ": " << left.size() << " bytes under the destination's name";
        // The next writer in the folder tidies up what the killed one left.
        filelib::Replacement next;
        ASSERT_EQ(filelib::beginReplacement(next, path, true, GetParam()), Outcome::Done);
        filelib::abandonReplacement(next);
        ASSERT_EQ(testkit::filesIn(dir.path), std::vector<std::string>{"dest"}) << "run " << run;
    }
    EXPECT_GT(killed, 0) << "no writer was killed: the loop tested nothing";
}

INSTANTIATE_TEST_SUITE_P(Temporaries, KilledWriter, filelibtest::kBothTemporaries,
                         filelibtest::temporaryName);

}  // namespace
