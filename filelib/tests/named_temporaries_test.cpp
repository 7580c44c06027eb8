// Named temporary files: whose they are, the removal of those whose writer died, and of those
// still open when the program is ended by a signal.
#include "filelib/named_temporaries.h"
#include "filelib/replacement.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <string>
#include <vector>

namespace {

using testkit::filesIn;
using testkit::ScratchFolder;
using testkit::writeFile;

// A process number no process has now: a child's, once it has been waited for.
pid_t numberOfAnEndedProcess() {
    pid_t pid = ::fork();
    // _exit ends the child at once, without running the exit handlers or flushing the buffers it
    // copied from the test program.
    if (pid == 0) ::_exit(0);
    // Waiting also reaps the child. Until then it would stay a zombie and its number would still
    // count as taken.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

TEST(NamedTemporaries, NameTheirDestinationProgramAndProcess) {
    std::string pid = std::to_string(::getpid());
    std::string program = program_invocation_short_name;
    // The folder part stays in front and only the last part gets the dot, so the temporary file
    // stands in its destination's folder.
    EXPECT_EQ(filelib::temporaryNameFor("out.wk1"),
              ".out.wk1.being-written-by-" + program + "-" + pid);
    EXPECT_EQ(filelib::temporaryNameFor("a/b/out.wk1"),
              "a/b/.out.wk1.being-written-by-" + program + "-" + pid);
    // For a file in the root folder the folder part is "/" and the separator is added after it,
    // hence two slashes, which Linux resolves like one.
    EXPECT_EQ(filelib::temporaryNameFor("/out"), "//.out.being-written-by-" + program + "-" + pid);
}

TEST(NamedTemporaries, ThoseOfWritersThatAreGoneAreRemovedAtTheNextBegin) {
    ScratchFolder dir("filelib-test");
    std::string gone = std::to_string(numberOfAnEndedProcess());
    std::string mine = std::to_string(::getpid());
    std::string program = program_invocation_short_name;
    // Each of these misses one condition for removal, so a sweep that checks too little loses one
    // of them.
    const std::vector<std::string> kept = {
        ".a.being-written-by-" + program + "-" + mine,  // this process's own
        ".b.being-written-by-" + program + "-1x",       // not a process number
        "c.being-written-by-" + program + "-" + gone,   // not a hidden name: the user's
        "notes.txt",
    };
    for (const std::string& name : kept) writeFile(dir / name, "x");
    // The writer is a different program from this one, but its process has ended, so the file has
    // to go all the same.
    writeFile(dir / (".d.being-written-by-putrange-" + gone), "partial");
    // Process 1 is alive, but not this program.
    writeFile(dir / (".e.being-written-by-no-such-program-1"), "partial");
    ASSERT_EQ(::mkdir((dir / (".f.being-written-by-putrange-" + gone)).c_str(), 0755), 0);

    // replaceFile begins a replacement, and it is that beginning which sweeps the folder.
    EXPECT_EQ(filelib::replaceFile(dir / "out", "new"), filelib::Outcome::Done);
    // The .d and .e files are left out, so comparing the whole list also proves that they are
    // gone.
    std::vector<std::string> expected = kept;
    expected.push_back(".f.being-written-by-putrange-" + gone);  // only files are removed
    expected.push_back("out");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(dir.path), expected);
}

TEST(NamedTemporaries, ALeftoverUnderThisProcesssNameIsReplaced) {
    ScratchFolder dir("filelib-test");
    // This is the very name the replacement below will want. It carries the number of a live
    // process, so the sweep for dead writers does not clear it away.
    std::string leftover = filelib::temporaryNameFor(dir / "out");
    writeFile(leftover, "left by a dead process that had this number");
    filelib::Replacement replacement;
    ASSERT_EQ(filelib::beginReplacement(replacement, dir / "out", true, filelib::Temporary::Named),
              filelib::Outcome::Done);
    ASSERT_TRUE(filelib::writeReplacement(replacement, "new", 3));
    ASSERT_EQ(filelib::commitReplacement(replacement, true), filelib::Outcome::Done);
    EXPECT_EQ(testkit::fileText(dir / "out"), "new");
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"out"});
}

class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, RemovesTheNamedTemporaryFilesStillOpen) {
    ScratchFolder dir("filelib-test");
    writeFile(dir / "out", "old");
    pid_t child = ::fork();
    // The child must leave by the signal or by _exit; returning would run the remaining tests a
    // second time. Code 2 means the file could not be set up, 3 that the signal did not end the
    // process; the message below shows them as status 512 and 768.
    if (child == 0) {
        filelib::removeTemporaryFilesOnSignals();
        filelib::Replacement replacement;
        if (filelib::beginReplacement(replacement, dir / "out", true, filelib::Temporary::Named) !=
                filelib::Outcome::Done ||
            !filelib::writeReplacement(replacement, "new", 3)) {
            ::_exit(2);
        }
        ::raise(GetParam());
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Cleaning up must not turn the signal into an ordinary exit: the parent still has to see a
    // death by that very signal.
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"out"});
    // The new contents were written but never committed, so the destination keeps the old ones.
    EXPECT_EQ(testkit::fileText(dir / "out"), "old");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

}  // namespace
