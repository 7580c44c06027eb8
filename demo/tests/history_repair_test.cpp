// The history files cut back to what STATUS accounts for, and kept so across kills of paced runs.
#include "demo/engine/history_repair.h"

#include "console/console.h"
#include "demo/engine/data_files.h"
#include "demo_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>

namespace demo::testing {
namespace {

using HistoryRepair = DemoTest;

std::string lines(int count, const std::string& line = "0") {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\r\n";
    return text;
}

// The history as the counters cutHistoryToCounters is given account for it: one record for each
// cycle up to trainingCycle, at most 1000.
TEST_F(HistoryRepair, CutsEachFileBackToTheRecordsOfTheCounters) {
    struct Case {
        const char* name;
        std::int16_t pattern;
        std::int32_t cycle;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"reset counters", 0, 0, lines(3), ""},
        {"stopped after pattern 1 of cycle 2", 1, 2, lines(5), lines(2)},
        {"stopped after pattern 7 of cycle 2", 7, 2, lines(5), lines(2)},
        {"a killed run's partly written line", 3, 2, lines(2) + ".51", lines(2)},
        {"as many lines as records", 4, 3, lines(3), lines(3)},
        {"fewer lines than records stay", 4, 9, lines(3), lines(3)},
        {"the history ends at cycle 1000", 2, 1500, lines(1100, ".25"), lines(1000, ".25")},
        {"LF line ends", 5, 1, "1\n2\n3\n", "1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : kHistoryFiles) writeFile(name, c.before);
        NetworkState s;
        s.currentPattern = c.pattern;
        s.trainingCycle = c.cycle;
        cutHistoryToCounters(s);
        for (const char* name : kHistoryFiles) EXPECT_EQ(fileText(name), c.after) << name;
    }
}

TEST_F(HistoryRepair, LeavesWhatIsNoRegularFileAlone) {
    ASSERT_EQ(::mkfifo("GRAPHS1", 0600), 0);  // opened the ordinary way, it would block
    std::filesystem::create_directory("GRAPHS2");
    writeFile("GRAPHS3", std::string(100000, 'x'));  // no line end where a record would end
    NetworkState s;
    s.trainingCycle = 2;
    cutHistoryToCounters(s);
    EXPECT_EQ(fileText("GRAPHS3"), std::string(100000, 'x'));
}

// The number of lines in the file.
long lineCount(const std::string& name) {
    const std::string text = fileText(name);
    return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

// ORVALE2 trains in paced runs, stopped after a few steps and started again, and is killed at
// random moments; after each kill, the program's start-up finds every history file holding
// exactly the records STATUS accounts for.
TEST_F(HistoryRepair, AKilledRunLeavesTheHistoryOfItsStatusAfterTheRestart) {
    const std::string trainer =
        std::filesystem::absolute(console::findProgram("demo_training_loop"));
    ASSERT_FALSE(trainer.empty());
    std::mt19937 random(20270103);
    std::uniform_int_distribution<int> moment(0, 20000);  // microseconds after the start
    const auto runTrainer = [&](const char* mode, bool kill) {
        int started[2];
        EXPECT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(started[1], STDOUT_FILENO);
            ::execl(trainer.c_str(), trainer.c_str(), mode, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(started[1]);
        char ready = 0;
        (void)::read(started[0], &ready, 1);  // the program's own start is not the moment
        ::close(started[0]);
        if (kill) {
            ::usleep(static_cast<useconds_t>(moment(random)));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    };
    int grown = 0;
    for (int run = 0; run < 80; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const int killed = runTrainer("train", true);
        ASSERT_TRUE(WIFSIGNALED(killed)) << "the trainer ended by itself, status " << killed;
        ASSERT_EQ(runTrainer("start", false), 0);
        NetworkState s;
        ASSERT_NO_THROW(readStatusAndWeights(s));
        grown += s.trainingCycle > 0 ? 1 : 0;
        for (const char* name : kHistoryFiles)
            ASSERT_EQ(lineCount(name), std::min(s.trainingCycle, 1000)) << name;
    }
    EXPECT_GT(grown, 0) << "no run was killed after its first stop";
}

}  // namespace
}  // namespace demo::testing
