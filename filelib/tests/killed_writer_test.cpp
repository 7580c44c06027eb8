// A writer killed at random moments while it replaces a file, again and again: the destination
// holds the old contents or the new ones, never a part, and after the next replacement in the
// folder no temporary file is left.
#include "filelib/replacement.h"
#include "filelib/tests/temporary_kinds.h"
#include "testkit/files.h"
#include "testkit/killing.h"
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <string>
#include <vector>

namespace {

using filelib::Outcome;
using filelib::Temporary;

const std::string kOld(200 * 1024, 'o');
const std::string kNew(300 * 1024, 'n');

// Replaces path with kNew in pieces, as a streaming writer does.
void replaceInPieces(const std::string& path, Temporary temporary) {
    filelib::Replacement replacement;
    if (filelib::beginReplacement(replacement, path, true, temporary) != Outcome::Done) ::_exit(2);
    for (std::size_t at = 0; at < kNew.size(); at += 4096) {
        if (!filelib::writeReplacement(replacement, kNew.data() + at, 4096)) ::_exit(3);
    }
    if (filelib::commitReplacement(replacement, true) != Outcome::Done) ::_exit(4);
}

class KilledWriter : public ::testing::TestWithParam<Temporary> {};

TEST_P(KilledWriter, LeavesTheOldFileOrTheNewOneAndNoTemporaryAfterTheNextRun) {
    testkit::ScratchFolder dir("filelib-test");
    const std::string path = dir / "dest";
    testkit::writeFile(path, kOld);
    int killed = testkit::killWhileWriting(
        [&](long) { replaceInPieces(path, GetParam()); },
        [&](int run) {
            std::string left = testkit::fileText(path);
            ASSERT_TRUE(left == kOld || left == kNew)
                << "run " << run << ": " << left.size() << " bytes under the destination's name";
            // The next writer in the folder tidies up what the killed one left.
            filelib::Replacement next;
            ASSERT_EQ(filelib::beginReplacement(next, path, true, GetParam()), Outcome::Done);
            filelib::abandonReplacement(next);
            ASSERT_EQ(testkit::filesIn(dir.path), std::vector<std::string>{"dest"})
                << "run " << run;
            testkit::writeFile(path, kOld);
        },
        250, 3000);
    EXPECT_EQ(killed, 250);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, KilledWriter, filelibtest::kBothTemporaries,
                         filelibtest::temporaryName);

}  // namespace
