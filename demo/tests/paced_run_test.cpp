// The keys of a paced run: the pace doubled and halved, the pause said on row 24, single steps.
#include "demo/engine/data_files.h"
#include "demo/screens/run_keys.h"
#include "demo/screens/training_screen.h"

#include "demo_fixture.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace demo::testing {
namespace {

using PacedRun = DemoTest;

// The data files of the standard weights and fresh counters; with `truthKnown` the truth cycle is
// on record already, so a stop shows no message and leaves the status screen standing.
NetworkState startFromStandardWeights(bool truthKnown) {
    NetworkState s;
    loadPatternTable(s);
    setStandardWeights(s);
    if (truthKnown) s.truthCycle = 1;
    writeStatusAndWeights(s);
    emptyHistoryFiles();
    return s;
}

// The pattern steps on record in STATUS since fresh counters.
int stepsOnRecord() {
    const std::string status = fileText("STATUS");
    const int pattern = std::stoi(status);
    const int cycle = std::stoi(status.substr(status.find(',') + 1));
    return (cycle - 1) * kPatterns + pattern;
}

// "-" then "+" gives back the pace a run had, and "+" then "-" wherever "+" moved it, all the way
// down and up the range from any pace a run may start at.
TEST(PaceLadder, MinusAndPlusUndoEachOther) {
    struct Case {
        double start;
        const char* keys;
        std::vector<double> paces;  // after each key
    };
    const Case cases[] = {
        {65536, "+-", {100000, 65536}},  {65536, "++--", {100000, 100000, 65536, 32768}},
        {100000, "-+", {50000, 100000}}, {100000, "+-", {100000, 50000}},
        {0.25, "-+", {0.25, 0.25}},      {0.25, "--++", {0.25, 0.25, 0.25, 0.5}},
        {0.3, "-+", {0.25, 0.3}},        {20, "++-+", {40, 80, 40, 80}},
        {70000, "+-", {100000, 70000}},  {70000, "-+", {35000, 70000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + c.keys);
        PaceLadder ladder(c.start);
        std::vector<double> paces;
        for (const char* key = c.keys; *key != '\0'; ++key) {
            if (*key == '+')
                ladder.faster();
            else
                ladder.slower();
            paces.push_back(ladder.pace());
        }
        EXPECT_EQ(paces, c.paces);
    }
    // Every pace a run may start at and every pace the keys reach from there.
    for (double start = kSlowestPace; start <= kFastestPace; start *= 1.37) {
        PaceLadder ladder(start);
        for (int down = 0; down < 20; ++down) {
            const double before = ladder.pace();
            PaceLadder back = ladder;
            back.slower();
            back.faster();
            EXPECT_EQ(back.pace(), before) << "- + from " << before;
            ladder.slower();
        }
        ladder = PaceLadder(start);
        for (int up = 0; up < 20; ++up) {
            const double before = ladder.pace();
            ladder.faster();
            PaceLadder back = ladder;
            back.slower();
            if (ladder.pace() != before) {
                EXPECT_EQ(back.pace(), before) << "+ - from " << before;
            }
        }
    }
}

TEST_F(PacedRun, KeysSteerThePaceAndTheSteps) {
    struct Case {
        const char* what;
        double pace;
        std::vector<std::pair<double, const char*>> keys;  // seconds after the start, keys
        int steps;
        const char* prompt;  // row 24 from column 31 at the stop
    };
    const Case cases[] = {
        {"+ three times: 8 a second from the step in progress on",
         1,
         {{0.1, "+++"}, {1.05, "q"}},
         9,
         "AT 8/S: + - PACE, P PAUSE, OTHER KEY STOPS"},
        {"- below the slowest pace stays at one step every 4 s",
         1,
         {{0.1, "---"}, {8.5, "q"}},
         3,
         "AT .25/S: + - PACE, P PAUSE, OTHER KEY STOPS"},
        {"+ above the fastest pace stays at 100000",
         100000,
         {{0.0, "+"}, {0.0, "q"}},
         1,
         "AT 100000/S: + - PACE, P PAUSE, OTHER KEY STOPS"},
        {"a pause says so and the pace",
         20,
         {{0.0, "P"}, {0.0, "q"}},
         1,
         "PAUSED AT 20/S: N ONE STEP, P GOES ON"},
        {"N while paused makes one step each",
         2,
         {{0.0, "P"}, {1.0, "NnN"}, {9.0, "q"}},
         4,
         "PAUSED AT 2/S: N ONE STEP, P GOES ON"},
        {"N pauses a run that goes on",
         2,
         {{0.0, "n"}, {9.0, "q"}},
         1,
         "PAUSED AT 2/S: N ONE STEP, P GOES ON"},
        {"the pace changes while paused too",
         2,
         {{0.0, "P+"}, {9.0, "q"}},
         1,
         "PAUSED AT 4/S: N ONE STEP, P GOES ON"},
        {"P goes on at the pace",
         4,
         {{0.0, "Pp"}, {1.1, "q"}},
         5,
         "AT 4/S: + - PACE, P PAUSE, OTHER KEY STOPS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless::reset();
        headless::setIdleLimit(20.0);
        NetworkState s = startFromStandardWeights(true);
        const double start = headless::clock();
        for (const auto& [after, keys] : c.keys) headless::pushKeys(keys, start + after);
        runTraining(s, false, c.pace);
        EXPECT_EQ(stepsOnRecord(), c.steps);
        std::string prompt = c.prompt;
        prompt.resize(49, ' ');
        EXPECT_EQ(headless::textAt(24, 31, 49), prompt);
        EXPECT_EQ(headless::textAt(24, 29, 1), "\u2502") << "the panel's rule stays";
        EXPECT_EQ(headless::textAt(24, 80, 1), "\u2502");
    }
}

// Above a thousand steps a second the waits are shorter than a millisecond: the steps due in one
// come in a batch after it, and the run keeps its pace, at most a batch short when a key stops it.
TEST_F(PacedRun, AFastPaceKeepsItsRateInBatches) {
    for (const double pace : {1500.0, 25000.0, 100000.0}) {
        SCOPED_TRACE(pace);
        headless::reset();
        headless::setIdleLimit(20.0);
        NetworkState s = startFromStandardWeights(true);
        headless::pushKeys("q", headless::clock() + 2.0);
        runTraining(s, false, pace);
        const double batch = pace / 1000;
        EXPECT_NEAR(stepsOnRecord(), 2 * pace + 1, batch + 1);
    }
}

TEST_F(PacedRun, AnUnpacedRunKeepsItsOwnPromptAndKeys) {
    NetworkState s = startFromStandardWeights(true);
    type("+");
    runTraining(s, false);
    EXPECT_EQ(stepsOnRecord(), 1) << "+ stops an unpaced run";
    EXPECT_EQ(headless::textAt(24, 31, 48), "<< TOGGLE \"P\" TO PAUSE, ANY OTHER KEY TO STOP >>");
}

// Steps made one by one with N leave every file as the same steps made at full speed do,
// across the truth cycle and the history records of two cycles.
TEST_F(PacedRun, StepsByNLeaveTheFilesOfStepsAtSpeed) {
    const int steps = 16;
    auto filesAfter = [&](const char* folder, bool byN) {
        std::filesystem::create_directory(folder);
        std::filesystem::current_path(folder);
        NetworkState s = startFromStandardWeights(false);
        if (byN) {
            type("P" + std::string(steps - 1, 'N') + "q");
        } else {
            keyAfterSteps("q", steps);
        }
        type("k");  // the truth-cycle message
        runTraining(s, false, byN ? 0.25 : 0);
        std::map<std::string, std::string> files;
        for (const char* name : {"STATUS", "WEIGHTS", "WEIGHTS0"}) files[name] = fileText(name);
        for (const char* name : kHistoryFiles) files[name] = fileText(name);
        std::filesystem::current_path("..");
        return files;
    };
    const auto atSpeed = filesAfter("speed", false);
    const auto byN = filesAfter("steps", true);
    EXPECT_EQ(atSpeed.at("STATUS").substr(0, 4), "2,3,") << "16 steps";
    for (const auto& [name, text] : atSpeed) EXPECT_EQ(byN.at(name), text) << name;
}

}  // namespace
}  // namespace demo::testing
