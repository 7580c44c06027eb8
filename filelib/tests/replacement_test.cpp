// What a replacement does with each kind of thing standing at its destination, with either kind
// of temporary file: what stands there afterwards, and that nothing is left beside it.
#include "filelib/replacement.h"
#include "filelib/tests/temporary_kinds.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using filelib::Outcome;
using filelib::Replacement;
using filelib::Temporary;
using testkit::filesIn;
using testkit::fileText;
using testkit::ScratchFolder;
using testkit::writeFile;
namespace fs = std::filesystem;

// The lengths differ, 17 bytes against 38, so a mixture of old and new contents cannot pass for
// either.
const std::string kOld = "the old contents\n";
const std::string kNew = "the new contents, longer than the old\n";

// Follows symlinks and drops the file type bits. A path that cannot be examined gives 0.
mode_t permissionsOf(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// lstat looks at the link itself; stat would report on what it leads to.
bool isSymlink(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A folder with "dest" standing in it as the case lays out, and "elsewhere/" beside it for link
// targets.
struct DestinationCase {
    // Also the source of the test's name, so it must stay distinct once caseName has turned
    // punctuation into underscores.
    const char* what;
    // Runs when "elsewhere" already exists and is still empty.
    std::function<void(const ScratchFolder&)> layOut;
    bool replace;
    // What beginReplacement returns or, when that is Done, what commitReplacement returns.
    Outcome outcome;
    // The file the new contents must be found in when Done; the old contents stay in the
    // others.
    const char* written;
    // Includes "elsewhere", which the fixture makes for each case.
    std::vector<std::string> namesAfter;  // in the folder, sorted
};

void regular(const ScratchFolder& d) { writeFile(d / "dest", kOld); }
// The target is stored as given, so a relative one is resolved from the folder the link stands in.
void linkTo(const ScratchFolder& d, const std::string& target) {
    fs::create_symlink(target, d / "dest");
}

// The rows follow one rule. Without replacing, whatever the path leads to gives Exists, even a
// FIFO. With replacing, what is not a regular file gives NotAFile. A dangling link counts as
// nothing there, and its missing target is created. The 15 rows run with both kinds of temporary
// file, which makes 30 parameters.
const DestinationCase kCases[] = {
    {"nothing", [](const ScratchFolder&) {}, true, Outcome::Done, "dest", {"dest", "elsewhere"}},
    {"nothing, not replacing",
     [](const ScratchFolder&) {},
     false,
     Outcome::Done,
     "dest",
     {"dest", "elsewhere"}},
    {"regular file", regular, true, Outcome::Done, "dest", {"dest", "elsewhere"}},
    {"regular file, not replacing",
     regular,
     false,
     Outcome::Exists,
     nullptr,
     {"dest", "elsewhere"}},
    {"symlink to a file in another folder",
     [](const ScratchFolder& d) {
         writeFile(d / "elsewhere/target", kOld);
         linkTo(d, "elsewhere/target");
     },
     true,
     Outcome::Done,
     "elsewhere/target",
     {"dest", "elsewhere"}},
    {"symlink to a symlink to a file",
     [](const ScratchFolder& d) {
         writeFile(d / "elsewhere/target", kOld);
         // The bare name "target" is right only from "elsewhere". Resolving it from the folder of
         // "dest" would miss the file, so each hop has to start from its own link's folder.
         fs::create_symlink("target", d / "elsewhere/link");
         linkTo(d, d / "elsewhere/link");
     },
     true,
     Outcome::Done,
     "elsewhere/target",
     {"dest", "elsewhere"}},
    {"symlink to a file, not replacing",
     [](const ScratchFolder& d) {
         writeFile(d / "elsewhere/target", kOld);
         linkTo(d, "elsewhere/target");
     },
     false,
     Outcome::Exists,
     nullptr,
     {"dest", "elsewhere"}},
    {"dangling symlink",
     [](const ScratchFolder& d) { linkTo(d, "elsewhere/target"); },
     true,
     Outcome::Done,
     "elsewhere/target",
     {"dest", "elsewhere"}},
    {"dangling symlink, not replacing",
     [](const ScratchFolder& d) { linkTo(d, "elsewhere/target"); },
     false,
     Outcome::Done,
     "elsewhere/target",
     {"dest", "elsewhere"}},
    {"symlink into a missing folder",
     [](const ScratchFolder& d) { linkTo(d, "nowhere/target"); },
     true,
     Outcome::Failed,
     nullptr,
     {"dest", "elsewhere"}},
    {"symlinks going round",
     [](const ScratchFolder& d) {
         // "dest" leads to "loop" and "loop" back to "dest", so following them must end in a
         // failure and not run on for ever.
         fs::create_symlink("dest", d / "loop");
         linkTo(d, "loop");
     },
     true,
     Outcome::Failed,
     nullptr,
     {"dest", "elsewhere", "loop"}},
    {"FIFO",
     [](const ScratchFolder& d) { ::mkfifo((d / "dest").c_str(), 0644); },
     true,
     Outcome::NotAFile,
     nullptr,
     {"dest", "elsewhere"}},
    {"FIFO, not replacing",
     [](const ScratchFolder& d) { ::mkfifo((d / "dest").c_str(), 0644); },
     false,
     Outcome::Exists,
     nullptr,
     {"dest", "elsewhere"}},
    {"device (through a symlink)",
     [](const ScratchFolder& d) { linkTo(d, "/dev/null"); },
     true,
     Outcome::NotAFile,
     nullptr,
     {"dest", "elsewhere"}},
    {"folder",
     [](const ScratchFolder& d) { fs::create_directory(d / "dest"); },
     true,
     Outcome::NotAFile,
     nullptr,
     {"dest", "elsewhere"}},
};

struct Param {
    // Points into kCases, which lives as long as the program.
    const DestinationCase* destination;
    Temporary temporary;
};

// GoogleTest finds this through the parameter's namespace and uses it in its messages; without it
// a failing parameter would be shown as raw bytes.
void PrintTo(const Param& param, std::ostream* os) {
    *os << param.destination->what
        << (param.temporary == Temporary::Named ? ", named" : ", unnamed");
}

// Test names may not hold spaces or punctuation: "FIFO, not replacing" with a named file becomes
// "FIFO__not_replacing_named".
std::string caseName(const ::testing::TestParamInfo<Param>& info) {
    std::string name = info.param.destination->what;
    name += info.param.temporary == Temporary::Named ? " named" : " unnamed";
    for (char& c : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may have.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

std::vector<Param> allParams() {
    std::vector<Param> params;
    // The loop variable must be a reference: its address is kept, and that of a copy would dangle.
    for (const DestinationCase& c : kCases) {
        for (Temporary t : {Temporary::Unnamed, Temporary::Named}) params.push_back({&c, t});
    }
    return params;
}

class Destination : public ::testing::TestWithParam<Param> {
protected:
    ScratchFolder dir_{"filelib-test"};
    void SetUp() override {
        // Must come before the layout, since some cases write into this folder.
        fs::create_directory(dir_ / "elsewhere");
        GetParam().destination->layOut(dir_);
    }
    // What a regular file in the folder holds; empty for anything else.
    std::string contentsOf(const std::string& name) const {
        // With an error code, a path that cannot be resolved, such as links going round, counts as
        // not regular and does not throw.
        std::error_code ignored;
        // The check follows symlinks, so "dest" gives its target's contents. It also keeps a FIFO
        // from being opened, which would block for want of a writer.
        return fs::is_regular_file(dir_ / name, ignored) ? fileText(dir_ / name) : std::string();
    }
};

TEST_P(Destination, StreamedReplacementEndsAsTheRuleSays) {
    const DestinationCase& c = *GetParam().destination;
    std::string beforeTarget = contentsOf("elsewhere/target");
    Replacement replacement;
    Outcome outcome =
        filelib::beginReplacement(replacement, dir_ / "dest", c.replace, GetParam().temporary);
    if (outcome == Outcome::Done) {
        // Two pieces, 10 bytes and then the other 28, show that a second write goes on where the
        // first ended.
        ASSERT_TRUE(filelib::writeReplacement(replacement, kNew.data(), 10));
        ASSERT_TRUE(filelib::writeReplacement(replacement, kNew.data() + 10, kNew.size() - 10));
        // From here the commit's answer stands in for that of the beginning, so one expected
        // outcome covers both steps.
        outcome = filelib::commitReplacement(replacement, c.replace);
    }
    EXPECT_EQ(outcome, c.outcome);
    // Holds after a refused beginning as well as after a commit: neither leaves a descriptor in
    // the replacement.
    EXPECT_EQ(replacement.fd, -1);
    if (c.written != nullptr && outcome == Outcome::Done) {
        EXPECT_EQ(fileText(dir_ / c.written), kNew);
        // When the contents went through a link, the link itself must survive and not be swapped
        // for a regular file.
        if (std::string(c.written) != "dest") {
            EXPECT_TRUE(isSymlink(dir_ / "dest"));
        }
    } else {
        EXPECT_EQ(contentsOf("elsewhere/target"), beforeTarget);
        std::string left = contentsOf("dest");
        // Empty covers a missing file, a FIFO, a device and a folder; a regular file, or a link to
        // one, must still hold the old contents.
        EXPECT_TRUE(left.empty() || left == kOld) << left;
    }
    EXPECT_EQ(filesIn(dir_.path), c.namesAfter);
    // Lists the names that belong in "elsewhere", in sorted order, hence "link" is put before
    // "target". Whatever else stands there makes the lists differ.
    std::vector<std::string> targets = {};
    if (fs::exists(dir_ / "elsewhere/target")) targets.push_back("target");
    if (fs::is_symlink(dir_ / "elsewhere/link")) targets.insert(targets.begin(), "link");
    EXPECT_EQ(filesIn(dir_ / "elsewhere"), targets) << "a temporary file is left";
}

TEST_P(Destination, AbandonedReplacementLeavesEverythingAsItWas) {
    // Everything is recorded before the beginning, so cases that are refused are checked too: a
    // refusal must change as little as an abandoned replacement.
    std::string beforeDest = contentsOf("dest");
    std::vector<std::string> beforeElsewhere = filesIn(dir_ / "elsewhere");
    std::vector<std::string> namesBefore = filesIn(dir_.path);
    Replacement replacement;
    if (filelib::beginReplacement(replacement, dir_ / "dest", GetParam().destination->replace,
                                  GetParam().temporary) == Outcome::Done) {
        // All the contents are written first, so that abandoning has something to throw away.
        ASSERT_TRUE(filelib::writeReplacement(replacement, kNew.data(), kNew.size()));
        filelib::abandonReplacement(replacement);
    }
    EXPECT_EQ(contentsOf("dest"), beforeDest);
    EXPECT_EQ(filesIn(dir_ / "elsewhere"), beforeElsewhere);
    EXPECT_EQ(filesIn(dir_.path), namesBefore);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Destination, ::testing::ValuesIn(allParams()), caseName);

class Replacing : public ::testing::TestWithParam<Temporary> {
protected:
    ScratchFolder dir_{"filelib-test"};
};

TEST_P(Replacing, KeepsThePermissionsOfTheFileItReplaces) {
    writeFile(dir_ / "dest", kOld);
    ::chmod((dir_ / "dest").c_str(), 0604);
    // 0604 is an unlikely result of a umask (the common 022 gives 0644), so the new file can
    // hardly have it unless it was taken from the old one. Nothing is written, and an empty
    // replacement commits all the same.
    Replacement replacement;
    ASSERT_EQ(filelib::beginReplacement(replacement, dir_ / "dest", true, GetParam()),
              Outcome::Done);
    ASSERT_EQ(filelib::commitReplacement(replacement, true), Outcome::Done);
    EXPECT_EQ(permissionsOf(dir_ / "dest"), 0604u);
}

TEST_P(Replacing, GivesANewFileThePermissionsTheUmaskAllows) {
    // A new file gets 0666 without the umask's bits: 0666 less 027 is 0640. The umask is put back
    // before the first assertion, because a failing one returns and would leave it changed for
    // later tests. It covers only the beginning, so the permissions must be settled there.
    mode_t before = ::umask(027);
    Replacement replacement;
    Outcome begun = filelib::beginReplacement(replacement, dir_ / "dest", true, GetParam());
    ::umask(before);
    ASSERT_EQ(begun, Outcome::Done);
    ASSERT_EQ(filelib::commitReplacement(replacement, true), Outcome::Done);
    EXPECT_EQ(permissionsOf(dir_ / "dest"), 0640u);
}

TEST_P(Replacing, RefusesAFileItsOwnerMayNotWrite) {
    // The permission bits do not stop root, so the refusal could not be seen.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    writeFile(dir_ / "dest", kOld);
    ::chmod((dir_ / "dest").c_str(), 0444);
    Replacement replacement;
    // Renaming over a read-only file needs write permission on the folder alone, so the refusal
    // has to come from a check of the file itself.
    EXPECT_EQ(filelib::beginReplacement(replacement, dir_ / "dest", true, GetParam()),
              Outcome::Failed);
    EXPECT_EQ(fileText(dir_ / "dest"), kOld);
}

TEST_P(Replacing, WithoutReplacingClashesWithAFileThatAppearedMeanwhile) {
    Replacement replacement;
    ASSERT_EQ(filelib::beginReplacement(replacement, dir_ / "dest", false, GetParam()),
              Outcome::Done);
    ASSERT_TRUE(filelib::writeReplacement(replacement, kNew.data(), kNew.size()));
    // The path was free at the beginning and is taken now, so only the commit can notice the
    // clash. It must refuse, keep the newcomer and remove its own temporary file.
    writeFile(dir_ / "dest", kOld);
    EXPECT_EQ(filelib::commitReplacement(replacement, false), Outcome::Exists);
    EXPECT_EQ(fileText(dir_ / "dest"), kOld);
    EXPECT_EQ(filesIn(dir_.path), std::vector<std::string>{"dest"});
}

TEST_P(Replacing, RoomSetAsideBeyondTheContentsIsGivenBack) {
    Replacement replacement;
    ASSERT_EQ(filelib::beginReplacement(replacement, dir_ / "dest", true, GetParam()),
              Outcome::Done);
    // Sets aside 1048576 bytes for contents of 38.
    filelib::reserveReplacementRoom(replacement, 1 << 20);
    ASSERT_TRUE(filelib::writeReplacement(replacement, kNew.data(), kNew.size()));
    ASSERT_EQ(filelib::commitReplacement(replacement, true), Outcome::Done);
    struct stat info;
    ASSERT_EQ(::stat((dir_ / "dest").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, static_cast<off_t>(kNew.size()));
    // The size alone would not show this, as a file can own blocks past its end. st_blocks counts
    // units of 512 bytes: one block of 4096 bytes is 8 of them.
    EXPECT_LT(info.st_blocks * 512, 1 << 20) << "the room set aside stays taken";
}

TEST_P(Replacing, AFailedWriteLeavesTheOldFile) {
    writeFile(dir_ / "dest", kOld);
    Replacement replacement;
    ASSERT_EQ(filelib::beginReplacement(replacement, dir_ / "dest", true, GetParam()),
              Outcome::Done);
    // The real descriptor is kept aside while /dev/full, which fails each write with ENOSPC, takes
    // its place. It has to be back before abandonReplacement, which would otherwise be given a
    // closed descriptor.
    int fd = replacement.fd;
    replacement.fd = ::open("/dev/full", O_WRONLY);
    EXPECT_FALSE(filelib::writeReplacement(replacement, kNew.data(), kNew.size()));
    // The reason must still be in errno when writeReplacement returns, for the caller to report.
    EXPECT_EQ(errno, ENOSPC);
    ::close(replacement.fd);
    replacement.fd = fd;
    filelib::abandonReplacement(replacement);
    EXPECT_EQ(fileText(dir_ / "dest"), kOld);
    EXPECT_EQ(filesIn(dir_.path), std::vector<std::string>{"dest"});
}

INSTANTIATE_TEST_SUITE_P(Temporaries, Replacing, filelibtest::kBothTemporaries,
                         filelibtest::temporaryName);

TEST(ReplaceFile, WritesTheWholeContentsAtOnce) {
    ScratchFolder dir("filelib-test");
    writeFile(dir / "dest", kOld);
    EXPECT_EQ(filelib::replaceFile(dir / "dest", kNew), Outcome::Done);
    EXPECT_EQ(fileText(dir / "dest"), kNew);
    // Other contents are offered than the file holds, so a write in spite of the refusal would
    // show.
    EXPECT_EQ(filelib::replaceFile(dir / "dest", kOld, false), Outcome::Exists);
    EXPECT_EQ(fileText(dir / "dest"), kNew);
    // Empty contents make an empty file, not a missing one.
    EXPECT_EQ(filelib::replaceFile(dir / "empty", ""), Outcome::Done);
    EXPECT_EQ(fileText(dir / "empty"), "");
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(filesIn(dir.path), (std::vector<std::string>{"dest", "empty"}));
}

TEST(ReplaceFile, ABareNameIsInTheCurrentFolder) {
    testkit::InScratchFolder dir("filelib-test");
    // With no slash in the name there is no folder part to put the temporary file in, so the
    // working folder has to serve.
    EXPECT_EQ(filelib::replaceFile("dest", kNew), Outcome::Done);
    EXPECT_EQ(fileText(dir / "dest"), kNew);
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"dest"});
}

}  // namespace
