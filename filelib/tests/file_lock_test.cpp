// The lock a read-modify-write holds: a second holder waits, then is refused; a replacement under
// the name moves the lock to the new file; a killed holder leaves nothing that blocks.
#include "filelib/file_lock.h"
#include "filelib/replacement.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>

namespace {

using filelib::LockOutcome;
using namespace std::chrono_literals;

TEST(FileLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    testkit::ScratchFolder dir("filelib-lock");
    const std::string path = dir / "sheet";
    testkit::writeFile(path, "old");
    filelib::FileLock first;
    ASSERT_EQ(filelib::lockFile(first, path), LockOutcome::Held);
    EXPECT_TRUE(first.unchanged());

    // A flock belongs to the open file, not to the process, so two FileLock objects in one program
    // conflict just as two programs would.
    filelib::FileLock second;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(filelib::lockFile(second, path, false, 100ms), LockOutcome::HeldElsewhere);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms) << "it waits a moment first";

    // Assigning an empty lock releases the held one at once. The zero wait below leaves no time
    // for a late release.
    first = filelib::FileLock{};
    EXPECT_EQ(filelib::lockFile(second, path, false, 0ms), LockOutcome::Held);
}

TEST(FileLock, AFileReplacedUnderItsNameIsLockedAnew) {
    testkit::ScratchFolder dir("filelib-lock");
    const std::string path = dir / "sheet";
    testkit::writeFile(path, "old");
    filelib::FileLock first;
    ASSERT_EQ(filelib::lockFile(first, path), LockOutcome::Held);
    // The old file's lock says nothing about the new one standing there now.
    ASSERT_EQ(filelib::replaceFile(path, "new"), filelib::Outcome::Done);
    // The first lock stays on the old file, which no longer has a name, so the second gets the new
    // one without waiting. The third's refusal shows that the second really holds the file now at
    // the path.
    filelib::FileLock second;
    EXPECT_EQ(filelib::lockFile(second, path, false, 0ms), LockOutcome::Held);
    filelib::FileLock third;
    EXPECT_EQ(filelib::lockFile(third, path, false, 0ms), LockOutcome::HeldElsewhere);
}

TEST(FileLock, WhatStandsAtThePathDecides) {
    testkit::ScratchFolder dir("filelib-lock");
    filelib::FileLock lock;
    EXPECT_EQ(filelib::lockFile(lock, dir / "missing"), LockOutcome::Failed);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(filelib::lockFile(lock, dir / "made", true), LockOutcome::Held);
    EXPECT_EQ(testkit::fileText(dir / "made"), "");
    EXPECT_EQ(filelib::lockFile(lock, dir.path), LockOutcome::NotAFile);
    // Opening a FIFO just to read normally blocks until a writer comes, so this also checks that
    // the call returns.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(filelib::lockFile(lock, dir / "fifo"), LockOutcome::NotAFile);
    EXPECT_EQ(filelib::lockFile(lock, "/dev/null"), LockOutcome::NotAFile);
    ASSERT_EQ(::symlink("made", (dir / "link").c_str()), 0);
    // This object locked the same file through its own name above. That hold must be gone by now,
    // or the new open would conflict with it.
    EXPECT_EQ(filelib::lockFile(lock, dir / "link"), LockOutcome::Held) << "the file it names";
    filelib::FileLock other;
    EXPECT_EQ(filelib::lockFile(other, dir / "made", false, 0ms), LockOutcome::HeldElsewhere);
}

TEST(FileLock, AKilledHolderLeavesNoLockBehind) {
    testkit::ScratchFolder dir("filelib-lock");
    const std::string path = dir / "sheet";
    testkit::writeFile(path, "old");
    // The pipe tells the parent when the child has the lock; without it the parent could try first
    // and get the lock itself.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        filelib::FileLock lock;
        // The lock is taken after the fork, so the parent shares no descriptor that would outlive
        // the child and keep it held.
        if (filelib::lockFile(lock, path) != LockOutcome::Held) ::_exit(1);
        (void)!::write(ready[1], "h", 1);
        // Never returning keeps the destructor from running, so only the kernel can drop this
        // lock.
        for (;;) ::pause();
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    filelib::FileLock lock;
    EXPECT_EQ(filelib::lockFile(lock, path, false, 0ms), LockOutcome::HeldElsewhere);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Once waitpid has returned, the child's descriptors are closed, so a zero wait is enough.
    EXPECT_EQ(filelib::lockFile(lock, path, false, 0ms), LockOutcome::Held);
}

}  // namespace
