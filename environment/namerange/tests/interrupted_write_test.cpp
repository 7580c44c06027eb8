// The real namerange program writing a worksheet in place, killed at random moments and running
// out of room: the worksheet is afterwards the original, byte for byte, or the whole new one, and
// the next run leaves nothing else in its folder.
#include "environment/namerange/tests/case_name.h"
#include "testkit/command_line.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

extern char** environ;

namespace {

using namespace testkit;
using worksheet::WorksheetKind;

constexpr int kRows = 2000;
constexpr int kColumns = 52;

// About 1.8 MB of numbers without a CPI record: large enough for a run to take a few
// milliseconds, so that signals land while it writes.
Bytes largeWorksheet() {
    Sheet sheet;
    addBof(sheet, WorksheetKind::Wk1);
    addRange(sheet, 0, 0, kColumns - 1, kRows - 1);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c)
            addNumber(sheet, 0xFF, static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(r),
                      r * 100.0 + c);
    }
    addEof(sheet);
    return sheet.bytes;
}

const std::vector<std::string> kNaming = {"SHEET.WK1", "RESULTS=B1..E2000", "TESTDATA=A1..A2000"};

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Starts namerange in dir with args, its output dropped; in the child, files are limited to
// room bytes (a write beyond fails with EFBIG, SIGXFSZ ignored) unless room is 0.
pid_t startNamerange(const std::string& dir, const std::vector<std::string>& args,
                     rlim_t room = 0) {
    testkit::CommandLine commandLine(NAMERANGE_BINARY, args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        const rlimit limit{room, room};
        if (::chdir(dir.c_str()) != 0 || null < 0) ::_exit(127);
        if (room != 0 && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
        ::signal(SIGXFSZ, SIG_IGN);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(commandLine.argv()[0], commandLine.argv());
        ::_exit(127);
    }
    return pid;
}

struct Fixture {
    const ScratchFolder folder{"namerange-interrupted"};
    const Bytes original = largeWorksheet();
    Bytes named;

    Fixture() {
        writeFile(folder / "SHEET.WK1", original);
        if (waitFor(startNamerange(folder.path, kNaming)) != 0)
            throw std::runtime_error("the reference run failed");
        named = fileBytes(folder / "SHEET.WK1");
        writeFile(folder / "SHEET.WK1", original);
    }
};

TEST(KilledInPlaceWrite, LeavesTheOriginalOrTheWholeNewWorksheetAndNothingElse) {
    Fixture fixture;
    const std::string sheet = fixture.folder / "SHEET.WK1";
    // Kills are sent at moments spread over a whole run's length, some after its end.
    const auto begin = std::chrono::steady_clock::now();
    waitFor(startNamerange(fixture.folder.path, kNaming));
    const auto runLength = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - begin);
    std::mt19937 random(2027);
    std::uniform_int_distribution<long> moment(0, runLength.count() * 6 / 5);
    int killed = 0;
    for (int run = 0; run < 100 && !HasFailure(); ++run) {
        writeFile(sheet, fixture.original);
        const pid_t pid = startNamerange(fixture.folder.path, kNaming);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, SIGKILL);
        killed += WIFSIGNALED(waitFor(pid)) ? 1 : 0;
        const Bytes left = fileBytes(sheet);
        EXPECT_TRUE(left == fixture.original || left == fixture.named)
            << "run " << run << ": " << left.size() << " bytes under the worksheet's name";
        // A kill between naming the new file and renaming it leaves it, named as namerange's.
        for (const std::string& name : filesIn(fixture.folder.path)) {
            EXPECT_TRUE(name == "SHEET.WK1" ||
                        name.find("being-written-by-namerange") != std::string::npos)
                << "run " << run << " left " << name;
        }
    }
    EXPECT_GT(killed, 0) << "no run was killed: the loop tested nothing";
    // The next whole run removes what killed ones left.
    writeFile(sheet, fixture.original);
    EXPECT_EQ(waitFor(startNamerange(fixture.folder.path, kNaming)), 0);
    EXPECT_EQ(fileBytes(sheet), fixture.named);
    EXPECT_EQ(filesIn(fixture.folder.path), std::vector<std::string>{"SHEET.WK1"});
}

struct RoomCase {
    const char* what;
    rlim_t room;  // 0: all a whole new worksheet needs, less one byte
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.what; }

class FullDisk : public ::testing::TestWithParam<RoomCase> {};

TEST_P(FullDisk, FailsAndLeavesTheOriginalAsItWas) {
    Fixture fixture;
    const rlim_t room = GetParam().room == 0 ? fixture.named.size() - 1 : GetParam().room;
    const int status = waitFor(startNamerange(fixture.folder.path, kNaming, room));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 125)
        GTEST_SKIP() << "this system refuses a limit on file sizes (RLIMIT_FSIZE)";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(fileBytes(fixture.folder / "SHEET.WK1"), fixture.original);
    EXPECT_EQ(filesIn(fixture.folder.path), std::vector<std::string>{"SHEET.WK1"});
}

INSTANTIATE_TEST_SUITE_P(Room, FullDisk,
                         ::testing::Values(RoomCase{"a tenth of the worksheet", 180000},
                                           RoomCase{"all but the last byte", 0}),
                         [](const auto& testInfo) {
                             return namerange_test::caseName(testInfo.param.what);
                         });

}  // namespace
