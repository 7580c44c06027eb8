// The real putrange program ended by signals at random moments, and running out of room: under the
// destination's name there is afterwards the old file (or none) or the complete new one, never a
// part of it, and a run that could tidy up leaves no temporary file behind.
#include "filelib/named_temporaries.h"
#include "putrange/tests/putrange_runs.h"
#include "testkit/command_line.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

extern char** environ;

namespace {

using namespace rwtest;

constexpr int kRows = 2000;
constexpr int kColumns = 52;
const std::string kOldDestination = "the destination as it was before the run\n";

// About 1.8 MB of numbers, with the range RESULTS over B1:E2000: large enough for a run to take a
// few milliseconds, so that signals land while it writes.
Bytes largeSource() {
    Sheet sheet;
    std::vector<std::array<std::uint16_t, 3>> cpi;
    for (std::uint16_t c = 0; c < kColumns; ++c) cpi.push_back({c, 0, kRows - 1});
    addStart(sheet, WorksheetKind::Wk1, kColumns - 1, kRows - 1, cpi);
    addName(sheet, "RESULTS", 1, 0, 4, kRows - 1);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            addNumber(sheet, 0xFF, static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(r),
                      r * 100.0 + c);
        }
    }
    addEof(sheet);
    return sheet.bytes;
}

std::string rangeData() {
    std::string text = std::to_string(kRows) + ",4\n";
    for (int r = 0; r < kRows; ++r) text += std::to_string(r) + ",-1.5e3,\"x\",NA\n";
    return text;
}

// The folder of a run: the source, the range data and an existing destination, and the two files
// a complete run writes (the merged destination, and the new worksheet of a missing source).
struct RunFolder {
    ScratchDir dir;
    Bytes merged;  // from src.wk1
    Bytes newSource;
    Bytes mergedFromNew;  // from the new worksheet
    std::set<std::string> fixtureNames;

    RunFolder() {
        writeFile(dir / "src.wk1", largeSource());
        writeFile(dir / "data.tva", rangeData());
        writeFile(dir / "old.wk1", kOldDestination);
        if (runPutrangeIn(dir.path, {"src.wk1", "results", "data", "merged.wk1"}) != 0 ||
            runPutrangeIn(dir.path, {"new.wk1", "results", "data", "fromnew.wk1"}) != 0) {
            throw std::runtime_error("the reference runs failed");
        }
        merged = fileBytes(dir / "merged.wk1");
        newSource = fileBytes(dir / "new.wk1");
        mergedFromNew = fileBytes(dir / "fromnew.wk1");
        for (const char* name :
             {"merged.wk1", "new.wk1", "fromnew.wk1", "stdin.txt", "stdout.txt", "stderr.txt"}) {
            std::filesystem::remove(dir / name);
        }
        fixtureNames = names();
    }

    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }
    std::string path(const std::string& name) const { return dir / name; }
};

// Starts putrange with args (paths absolute), its output dropped.
pid_t startPutrange(const std::vector<std::string>& args) {
    testkit::CommandLine commandLine(putrangeProgram(), args);
    char** argv = commandLine.argv();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) throw std::runtime_error("cannot start putrange");
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

struct KillCase {
    const char* what;
    bool overwrite;      // /o over an existing destination, else a destination not there yet
    bool sourceMissing;  // the run writes a new source worksheet first
    int signal;
};

const KillCase kKillCases[] = {
    {"new destination, SIGKILL", false, false, SIGKILL},
    {"existing destination with o, SIGKILL", true, false, SIGKILL},
    {"new destination, SIGTERM", false, false, SIGTERM},
    {"existing destination with o, SIGINT", true, false, SIGINT},
    {"missing source, existing destination with o, SIGHUP", true, true, SIGHUP},
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.what; }

// Only a kill between the two steps that put the new file in place (a name, then the rename) can
// leave a temporary file, which the next run removes; the ending signals leave none.
void expectNothingLeftBeside(const RunFolder& folder, int signal,
                             const std::vector<std::string>& args, int run) {
    std::set<std::string> expected = folder.fixtureNames;
    expected.insert({"out.wk1", "new.wk1"});
    bool temporaryLeft = false;
    for (const std::string& name : folder.names()) {
        const bool temporary = filelib::isTemporaryName(name);
        temporaryLeft = temporaryLeft || temporary;
        EXPECT_TRUE(expected.count(name) || (signal == SIGKILL && temporary))
            << "run " << run << " left " << name;
    }
    if (!temporaryLeft) return;
    waitFor(startPutrange(args));
    for (const std::string& name : folder.names()) {
        EXPECT_TRUE(expected.count(name)) << "the run after run " << run << " left " << name;
    }
}

class KilledRun : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledRun, LeavesTheOldDestinationOrTheWholeNewOne) {
    const KillCase& c = GetParam();
    RunFolder folder;
    const std::string destination = folder.path(c.overwrite ? "old.wk1" : "out.wk1");
    const std::string source = folder.path(c.sourceMissing ? "new.wk1" : "src.wk1");
    std::vector<std::string> args{source, "results", folder.path("data.tva"), destination};
    if (c.overwrite) args.insert(args.begin(), "/o");

    // Signals are sent at moments spread over a whole run's length, some after its end.
    auto begin = std::chrono::steady_clock::now();
    waitFor(startPutrange(args));
    auto runLength = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - begin);
    std::mt19937 random(12345);
    std::uniform_int_distribution<long> moment(0, runLength.count() * 6 / 5);

    int endedBySignal = 0;
    for (int run = 0; run < (c.signal == SIGKILL ? 150 : 60); ++run) {
        for (const std::string& name : folder.names()) {
            if (!folder.fixtureNames.count(name)) std::filesystem::remove(folder.path(name));
        }
        writeFile(folder.path("old.wk1"), kOldDestination);

        pid_t pid = startPutrange(args);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(pid, c.signal);
        int status = waitFor(pid);
        endedBySignal += WIFSIGNALED(status) ? 1 : 0;

        Bytes left = fileBytes(destination);
        bool untouched = c.overwrite ? fileText(destination) == kOldDestination
                                     : !std::filesystem::exists(destination);
        EXPECT_TRUE(untouched || left == (c.sourceMissing ? folder.mergedFromNew : folder.merged))
            << "run " << run << ": " << left.size() << " bytes under the destination's name";
        if (c.sourceMissing && std::filesystem::exists(source)) {
            EXPECT_EQ(fileBytes(source), folder.newSource) << "run " << run << ": new source";
        }
        expectNothingLeftBeside(folder, c.signal, args, run);
        if (HasFailure()) break;
    }
    EXPECT_GT(endedBySignal, 0) << "no run was ended by the signal: the loop tested nothing";
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledRun, ::testing::ValuesIn(kKillCases),
                         [](const auto& testInfo) { return caseName(testInfo.param.what); });

// Runs putrange in dir with files limited to limit bytes, as on a disk with that much room: a
// write beyond it fails (EFBIG, SIGXFSZ ignored). Its output in dir/stdout.txt and stderr.txt;
// the exit status, 125 when the system refuses the limit.
int runWithRoomFor(const std::string& dir, const std::vector<std::string>& args, rlim_t limit) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int out = ::open((dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        int err = ::open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        rlimit room{limit, limit};
        if (::chdir(dir.c_str()) != 0 || out < 0 || err < 0) ::_exit(127);
        if (::setrlimit(RLIMIT_FSIZE, &room) != 0) ::_exit(125);
        ::signal(SIGXFSZ, SIG_IGN);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<std::string> words{putrangeProgram()};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = waitFor(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr rlim_t kAllButTheLastByte = 0;  // the room a complete destination needs, less one byte

struct FullDiskCase {
    const char* what;
    std::vector<std::string> args;
    rlim_t room;
    std::string err;
};

// The destination is named, with why its write failed (the limit's own reason), never the source.
std::string destinationDiskError(const std::string& destination) {
    return "Error: " + destination + ": cannot write. File too large.\n";
}

const FullDiskCase kFullDiskCases[] = {
    {"an existing destination with o",
     {"/o", "src.wk1", "results", "data", "old.wk1"},
     100000,
     destinationDiskError("old.wk1")},
    {"a new destination",
     {"src.wk1", "results", "data", "out.wk1"},
     100000,
     destinationDiskError("out.wk1")},
    {"the destination's last bytes",
     {"/o", "src.wk1", "results", "data", "old.wk1"},
     kAllButTheLastByte,
     destinationDiskError("old.wk1")},
    {"the new worksheet of a missing source",
     {"/o", "new.wk1", "results", "data", "old.wk1"},
     200,
     "Error: new.wk1: could not open; new worksheet creation failed.\n"},
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.what; }

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, FailsAndLeavesEveryFileAsItWas) {
    const FullDiskCase& c = GetParam();
    RunFolder folder;
    rlim_t room = c.room == kAllButTheLastByte ? folder.merged.size() - 1 : c.room;
    int status = runWithRoomFor(folder.dir.path, c.args, room);
    if (status == 125) GTEST_SKIP() << "this system refuses a limit on file sizes (RLIMIT_FSIZE)";
    EXPECT_EQ(status, 1);
    EXPECT_EQ(fileText(folder.path("stderr.txt")), c.err);
    EXPECT_EQ(fileText(folder.path("stdout.txt")), "\nTavola! Putrange version 2.46\n\n\n");
    EXPECT_EQ(fileText(folder.path("old.wk1")), kOldDestination);
    std::set<std::string> expected = folder.fixtureNames;
    expected.insert({"stdout.txt", "stderr.txt"});
    EXPECT_EQ(folder.names(), expected);
}

INSTANTIATE_TEST_SUITE_P(Room, FullDisk, ::testing::ValuesIn(kFullDiskCases),
                         [](const auto& testInfo) { return caseName(testInfo.param.what); });

}  // namespace
