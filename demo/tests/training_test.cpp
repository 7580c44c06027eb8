/*
 * Checks training runs by the files and the screen they leave, against a network stepped directly
 * in memory. standardAfter makes that reference, weightsText and statusText put it into the form
 * of the data files, and the tests compare the two texts byte for byte. Some tests drive the whole
 * program through runProgram, others prepare the files and call runTraining. Either way the keys
 * are queued before the call, as the run reads them while it goes. The files in the current folder
 * carry the network from one run to the next within a test, so the order of the runs matters.
 */
#include "demo/engine/training.h"
#include "demo/engine/data_files.h"
#include "demo/screens/frame.h"
#include "demo/screens/training_screen.h"

#include "demo_fixture.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>

namespace demo::testing {
namespace {

using Training = DemoTest;

// The network after this many pattern steps from the standard weights as key "8" leaves them in
// WEIGHTS (in the written form, where a training run reads them) and fresh counters.
NetworkState standardAfter(int steps) {
    NetworkState s;
    loadPatternTable(s);
    setStandardWeights(s);
    // A run starts from the text in WEIGHTS, which can round a weight. Without the same round trip
    // here the reference could start from slightly different values, and training would carry the
    // difference into every comparison.
    for (auto& row : s.inputLayerWeight)
        for (float& w : row) w = std::strtof(console::writtenForm(w).c_str(), nullptr);
    for (auto& row : s.outputLayerWeight)
        for (float& w : row) w = std::strtof(console::writtenForm(w).c_str(), nullptr);
    for (int n = 0; n < steps; ++n) {
        // advancePattern picks the pattern that trainPatternStep then works on, so it comes first.
        // From fresh counters the first pass gives pattern 1 of cycle 1, and the tenth, being 7 +
        // 3, pattern 3 of cycle 2.
        advancePattern(s);
        trainPatternStep(s);
    }
    return s;
}

// One weight a line, the input layer first, with the source neuron in the outer loop of both
// layers. The order must be that of the WEIGHTS file, as the texts are compared whole.
std::string weightsText(const NetworkState& s) {
    std::string text;
    for (int i = 1; i <= kInputs; ++i)
        for (int m = 1; m <= kMiddle; ++m)
            text += console::writtenForm(s.inputLayerWeight[i][m]) + "\r\n";
    for (int m = 1; m <= kMiddleWithBias; ++m)
        for (int o = 1; o <= kOutputs; ++o)
            text += console::writtenForm(s.outputLayerWeight[m][o]) + "\r\n";
    return text;
}

// The nine fields stand in the order of the STATUS file, which tells them apart by place alone.
// The two lambdas fix the argument type, so counters take the whole-number form and errors the
// single-precision form.
std::string statusText(const NetworkState& s) {
    auto i = [](long long v) { return console::writtenForm(v); };
    auto f = [](float v) { return console::writtenForm(v); };
    return i(s.currentPattern) + "," + i(s.trainingCycle) + "," + i(s.trueThisCycle) + "," +
           i(s.trueLastCycle) + "," + f(s.runningMaxError) + "," + f(s.maximumError) + "," +
           f(s.runningErrorSum) + "," + f(s.averageError) + "," + i(s.truthCycle) + "\r\n";
}

std::size_t historyLength(const char* name) { return fileLines(name).size(); }

// A record joins the history files when a cycle begins, not when it ends: one step from fresh
// counters gives 1 line, ten steps give 2.
void expectHistoryLength(std::size_t lines) {
    for (const char* name : kHistoryFiles) EXPECT_EQ(historyLength(name), lines) << name;
}

TEST_F(Training, AStopWritesTheCountersAndWeightsOfTheStepsMade) {
    type("v8k2");
    keyAfterSteps("q", 10);
    type("k");  // the truth-cycle message: the standard weights are right in cycle 1
    EXPECT_FALSE(runProgram());
    EXPECT_TRUE(mainMenuShown());
    const NetworkState expected = standardAfter(10);
    EXPECT_EQ(expected.currentPattern, 3);
    EXPECT_EQ(expected.trainingCycle, 2);
    EXPECT_EQ(fileText("STATUS"), statusText(expected));
    EXPECT_EQ(fileText("WEIGHTS"), weightsText(expected));
    expectHistoryLength(2);
    // The first record is 0, as no cycle has ended yet that could give an error.
    EXPECT_EQ(fileText("ERRFUNC").substr(0, 3), "0\r\n");
}

TEST_F(Training, ResumesAfterThePatternItStoppedAt) {
    struct Case {
        const char* status;
        const char* resumed;
        std::size_t records;
    };
    // After pattern 3 the run goes on inside cycle 12 and adds no record. After pattern 7 it
    // begins cycle 13 and adds one.
    const Case cases[] = {{"3,12,2,7,0,0,0,0,0\r\n", "4,12,", 0},
                          {"7,12,0,7,0,0,0,0,0\r\n", "1,13,", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        NetworkState s = standardAfter(0);
        writeStatusAndWeights(s);
        emptyHistoryFiles();
        // Overwrites the STATUS just saved, so that the run finds these counters beside readable
        // weights and empty history files.
        writeFile("STATUS", c.status);
        headless::reset();
        headless::setIdleLimit(5.0);
        type("v2");
        keyAfterSteps("q", 1);
        EXPECT_FALSE(runProgram());
        EXPECT_EQ(fileText("STATUS").substr(0, 5), c.resumed);
        expectHistoryLength(c.records);
    }
}

// The first part makes 4 steps, pauses, and makes 3 more, so the files must equal those of 7 steps
// without a pause. Those 7 end the truth cycle, hence the closing "k"; the second part stops at 4
// and has no message to leave.
TEST_F(Training, APauseEndsWithPOrStopsOnAnyOtherKey) {
    type("v8k2");
    keyAfterSteps("P", 4);
    type("p");
    keyAfterSteps("q", 3);
    type("k");
    EXPECT_FALSE(runProgram());
    EXPECT_TRUE(mainMenuShown());
    EXPECT_EQ(fileText("STATUS"), statusText(standardAfter(7)));

    // "P" then "3": the run stops and the "3" starts nothing.
    headless::reset();
    headless::setIdleLimit(5.0);
    type("v8k2");
    keyAfterSteps("P", 4);
    type("3");
    EXPECT_FALSE(runProgram());
    EXPECT_TRUE(mainMenuShown());
    EXPECT_EQ(fileText("STATUS"), statusText(standardAfter(4)));
}

TEST_F(Training, APauseWaitsWithTheScreenUnchanged) {
    type("v8k2");
    keyAfterSteps("P", 9);  // pattern 2 of cycle 2, after the truth cycle
    // No key follows the "P", so the script runs out while the pause is waiting and the paused
    // screen is left standing for the checks below.
    EXPECT_FALSE(runProgram());
    // These are the counters key 8 wrote. The nine steps made since are in memory, as STATUS is
    // saved when the run stops.
    EXPECT_EQ(fileText("STATUS"), "0,0,0,0,0,0,0,0,0\r\n") << "nothing written while paused";

    EXPECT_EQ(cellsAt(6, 9, 13), "INPUT NEURONS");
    EXPECT_EQ(cellsAt(6, 37, 14), "OUTPUT NEURONS");
    EXPECT_EQ(cellsAt(6, 59, 14), "TARGET PATTERN");
    const std::tuple<int, int, int> frame[] = {
        {5, 1, 213},   {5, 8, 209},   {5, 80, 184},  {7, 58, 216},  {13, 8, 207},  {13, 29, 181},
        {16, 1, 195},  {16, 29, 180}, {21, 29, 198}, {21, 51, 207}, {24, 29, 179}, {25, 1, 212},
        {25, 29, 207}, {25, 80, 190}, {22, 67, 254}, {22, 68, 254}};
    for (auto [row, column, character] : frame)
        EXPECT_EQ(codeAt(row, column), character) << row << "," << column;
    EXPECT_EQ(cellsAt(24, 31, 48), "<< TOGGLE \"P\" TO PAUSE, ANY OTHER KEY TO STOP >>");

    EXPECT_EQ(cellsAt(18, 20, 3), " 2 ");  // training cycle
    EXPECT_EQ(cellsAt(21, 20, 3), " 7 ");  // true last cycle
    EXPECT_EQ(cellsAt(24, 20, 3), " 1 ");  // truth cycle
    // The error shown is that of cycle 1, the last one completed, although two steps of cycle 2
    // have been made.
    EXPECT_EQ(cellsAt(22, 21, 7), console::formatUsing("#.#####", standardAfter(9).averageError));
    EXPECT_EQ(cellsAt(17, 21, 6), "RED   ");
    EXPECT_EQ(foreground(17, 21), 4);
    EXPECT_EQ(cellsAt(22, 32, 34), "       + RED +        GIVES RED   ");
    EXPECT_EQ(foreground(22, 32), 4);
    EXPECT_EQ(cellsAt(22, 70, 6), "RED   ");
    EXPECT_EQ(cellsAt(19, 21, 6), "RED   ");
    // Red's row carries the input and the target bar; blue's row neither.
    EXPECT_EQ(cellsAt(10, 9, 19), std::string(19, '\xDB'));
    EXPECT_EQ(cellsAt(8, 9, 19), std::string(19, ' '));
    EXPECT_EQ(cellsAt(10, 59, 20), std::string(20, '\xDB'));
    EXPECT_EQ(cellsAt(8, 59, 20), std::string(20, ' '));
    EXPECT_EQ(foreground(10, 59), 4);
    // Output bars grow from column 50 by the rounded transfer value.
    const NetworkState s = standardAfter(9);
    for (int o = 1; o <= kOutputs; ++o) {
        // Adding 0.5 before the cast rounds to the nearest block. A transfer value of 0.93 gives
        // 18.6, then 19.1, so 19 blocks: one space in column 31 and the bar from 32 to 50. Output
        // 1 is on row 8, output 7 on row 20.
        const int n = static_cast<int>(s.outputTransfer[o] * 20.0f + 0.5f);
        EXPECT_EQ(cellsAt(6 + 2 * o, 31, 20), std::string(20 - n, ' ') + std::string(n, '\xDB'))
            << o;
    }
}

TEST_F(Training, CycleOneShowsNoLastCycleAndMonochromeBlueIsWhite) {
    headless::setMonochrome(true);
    type("v8k2");
    keyAfterSteps("P", 1);
    EXPECT_FALSE(runProgram());
    for (int row = 21; row <= 23; ++row) EXPECT_EQ(cellsAt(row, 20, 8), std::string(8, ' ')) << row;
    EXPECT_EQ(cellsAt(19, 21, 6), "BLUE  ");
    EXPECT_EQ(foreground(19, 21), 7);
    // Column 50, where the output bar of row 8 begins, so even a short bar covers this cell.
    EXPECT_EQ(foreground(8, 31 + 19), 7);
    EXPECT_EQ(foreground(22, 70), 9) << "a target keeps its blue";
}

TEST_F(Training, TheTruthCycleSavesWeightsZeroAndTellsItOnce) {
    // The standard weights answer all seven patterns of cycle 1.
    type("v8k2");
    // Nine steps go two past the end of the truth cycle. That tells the two files apart: WEIGHTS0
    // keeps the weights of step 7, WEIGHTS those of step 9.
    keyAfterSteps("q", 9);
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(cellsAt(13, 22, 38), "WEIGHTS SAVED AT TRUTH CYCLE IN FILE 0");
    EXPECT_EQ(fileText("WEIGHTS0"), weightsText(standardAfter(7)));
    EXPECT_EQ(fileText("WEIGHTS"), weightsText(standardAfter(9)));
    EXPECT_EQ(fileText("STATUS"), statusText(standardAfter(9)));
    // The last four characters are the comma, the truth cycle 1 and the line end.
    EXPECT_EQ(fileText("STATUS").substr(fileText("STATUS").size() - 4), ",1\r\n");
    expectHistoryLength(2);

    type("k2");
    // Steps 10 to 16 pass the end of cycle 2 and stop in cycle 3. With truth cycle 1 on record in
    // STATUS, WEIGHTS0 must stay as it was.
    keyAfterSteps("q", 7);
    EXPECT_FALSE(runProgram());
    EXPECT_TRUE(mainMenuShown()) << "no second message";
    EXPECT_EQ(fileText("WEIGHTS0"), weightsText(standardAfter(7)));
}

TEST_F(Training, HistoryStopsGrowingAfterCycleOneThousand) {
    type("v8k2");
    keyAfterSteps("q", 1);
    EXPECT_FALSE(runProgram());
    expectHistoryLength(1);
    EXPECT_EQ(fileText("ERRFUNC"), "0\r\n");
    EXPECT_EQ(fileText("MAXERR"), "0\r\n");

    headless::reset();
    headless::setIdleLimit(5.0);
    type("v2");
    // With the step made before, this comes to 7010 steps: 1001 full cycles of 7 and 3 patterns of
    // cycle 1002. Cycles 1001 and 1002 both begin in this run and must leave no record.
    keyAfterSteps("q", 7 * 1001 + 2);
    type("k");
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(fileText("STATUS").substr(0, 7), "3,1002,");
    expectHistoryLength(1000);
}

// The stops fall after 3, 13 and 14 steps, the first two in the middle of a cycle. Going on with a
// begun cycle must neither repeat its record nor drop it, so 14 steps leave 2 records. The truth
// cycle ends at step 7, in the second run, which is why a "k" follows that one.
TEST_F(Training, TheHistoryFilesStayInStepAcrossStops) {
    type("v8k2");
    keyAfterSteps("q", 3);
    type("2");
    keyAfterSteps("q", 10);
    type("k2");
    keyAfterSteps("q", 1);
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(fileText("STATUS").substr(0, 4), "7,2,");
    expectHistoryLength(2);
}

TEST_F(Training, TheCycleCounterStopsARunAtTheEndOfItsRange) {
    NetworkState s = standardAfter(0);
    s.currentPattern = 7;
    // The largest 32-bit signed value. Going on from pattern 7 would need one cycle more, so
    // advancePattern returns false and leaves the pattern alone; from 6 to 7 the cycle stays the
    // same and the step is allowed.
    s.trainingCycle = 2147483647;
    EXPECT_FALSE(advancePattern(s));
    EXPECT_EQ(s.currentPattern, 7);
    s.currentPattern = 6;
    EXPECT_TRUE(advancePattern(s));
    EXPECT_EQ(s.currentPattern, 7);

    // A run that cannot begin another cycle stops after patterns 6 and 7, before the key read
    // after a third step, saves, and says why and what to do.
    s.currentPattern = 5;
    writeStatusAndWeights(s);
    emptyHistoryFiles();
    keyAfterSteps("q", 3);
    runTraining(s, false);
    EXPECT_EQ(fileText("STATUS").substr(0, 13), "7,2147483647,");
    EXPECT_EQ(cellsAt(12, 22, 40), "LAST TRAINING CYCLE (2147483647) REACHED");
    EXPECT_EQ(cellsAt(14, 23, 36), "LOAD (7) OR RESET (8, 9) THE WEIGHTS");
    EXPECT_EQ(codeAt(9, 18), 201) << "in the message box";
    EXPECT_EQ(headless::pendingKeys(), 0u) << "the key that leaves the message";
}

TEST_F(Training, APatternNumberPastSevenBeginsANewCycle) {
    NetworkState s = standardAfter(0);
    writeStatusAndWeights(s);
    emptyHistoryFiles();
    // Pattern 9 is taken like 7: the next step is pattern 1 of the next cycle, 13.
    writeFile("STATUS", "9,12,0,0,0,0,0,0,0\r\n");
    keyAfterSteps("q", 1);
    runTraining(s, false);
    EXPECT_EQ(fileText("STATUS").substr(0, 5), "1,13,");
}

// A run that fails leaves STATUS and WEIGHTS as they were at its start, and the history files too.
TEST_F(Training, AFailedRunLeavesTheHistoryAsItFoundIt) {
    struct Case {
        const char* name;
        std::size_t sizeLimit;  // bytes a file may hold (a full disk); 0: no limit
        bool saveBlocked;       // WEIGHTS.TMP cannot be made: no save can be made
        const char* message;
        int column;
    };
    const Case cases[] = {
        {"the fourth append finds the disk full", 2000, false,
         "WEIGHT SIZES RESULT IN DIVISION BY ZERO", 22},
        // Said before the run, so that no cycle is trained only to be lost at the stop.
        {"no save can be made", 0, true, "UNEXPECTED CONDITION", 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::reset();
        headless::setIdleLimit(5.0);
        // Cycle 664 ended: STATUS accounts for every record the files hold, so none is cut.
        writeFile("STATUS", "7,664,0,0,0,0,0,0,0\r\n");
        writeFile("WEIGHTS", weightsText(standardAfter(0)));
        for (const char* name : kHistoryFiles) writeFile(name, "1\r\n");
        // The loop ends at 1992 bytes, which is 664 records of three bytes, as many as the cycles
        // in STATUS.
        std::string nearlyFull;
        while (nearlyFull.size() < 1990) nearlyFull += "0\r\n";
        writeFile("MAXERR", nearlyFull);  // three more records fit below 2000 bytes, not four
        std::filesystem::remove_all("WEIGHTS.TMP");
        if (c.saveBlocked) {
            // A directory under this name cannot be opened for writing, and the file inside keeps
            // a plain remove from clearing it away.
            std::filesystem::create_directory("WEIGHTS.TMP");
            writeFile("WEIGHTS.TMP/keep", "");
        }
        std::map<std::string, std::string> before;
        for (const char* name :
             {"STATUS", "WEIGHTS", "GRAPHS1", "GRAPHS2", "GRAPHS3", "GRAPHS4", "ERRFUNC", "MAXERR"})
            before[name] = fileText(name);

        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // A write past the size limit raises SIGXFSZ, which by default ends the process. Ignored,
        // it lets the write fail with an error the program can handle.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // The hard limit keeps its old value, so the soft one can be raised again after the run.
        if (c.sizeLimit) small.rlim_cur = c.sizeLimit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // No stop key is queued, so the run can end through its failure alone.
        type("v2");
        const bool ended = runProgram();
        // Limit and signal handler belong to the whole process. They are put back before the
        // checks, so that later cases and tests can write files of any size again.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_FALSE(ended);
        EXPECT_EQ(cellsAt(12, c.column, static_cast<int>(strlen(c.message))), c.message);
        // Records already appended when the run failed must be gone again, so the history files
        // are compared in full, not by their number of lines.
        for (const auto& [name, text] : before) EXPECT_EQ(fileText(name), text) << name;
        std::filesystem::remove_all("WEIGHTS.TMP");
    }
}

TEST_F(Training, APaceHoldsTheRunToItsStepsASecond) {
    NetworkState s = standardAfter(0);
    writeStatusAndWeights(s);
    emptyHistoryFiles();
    const double start = headless::clock();
    // The first step comes at once and the next ones every 0.01 s, so the 300th falls at 2.99 s.
    // The key at 3.0 s is taken before the step due at that moment.
    headless::pushKeys("q", start + 3.0);
    type("k");  // the truth-cycle message
    runTraining(s, false, 100);
    EXPECT_EQ(fileText("STATUS").substr(0, 5), "6,43,") << "300 steps: 42 cycles and 6 patterns";
    EXPECT_EQ(headless::clock(), start + 3.0) << "the key is answered when it comes";

    // A pause key is answered at once, in the middle of a wait for the next step; the pause
    // does not bring the next step forward.
    headless::reset();
    headless::setIdleLimit(5.0);
    const double paced = headless::clock();
    headless::pushKeys("P", paced + 0.25);
    headless::pushKeys("p", paced + 0.5);
    headless::pushKeys("q", paced + 0.75);
    // The files carry over from the run above, so the single step goes from pattern 6 to 7 of
    // cycle 43. All three keys come within the first second, before a second step is due.
    runTraining(s, false, 1);
    EXPECT_EQ(fileText("STATUS").substr(0, 5), "7,43,") << "one step, the next not due before 1 s";
    EXPECT_EQ(headless::clock(), paced + 0.75);
}

TEST_F(Training, AMissingDataFileAtTheStartOfARunIsRebuilt) {
    NetworkState s = standardAfter(0);
    s.currentPattern = 5;
    s.trainingCycle = 30;
    writeStatusAndWeights(s);
    emptyHistoryFiles();
    std::filesystem::remove("GRAPHS3");
    keyAfterSteps("q", 2);
    runTraining(s, false);
    // Had the old counters been kept, two steps from pattern 5 would have given 7,30.
    EXPECT_EQ(fileText("STATUS").substr(0, 4), "2,1,") << "fresh counters";
    EXPECT_NE(fileText("WEIGHTS").substr(0, 10), weightsText(standardAfter(0)).substr(0, 10));
    expectHistoryLength(1);
}

TEST_F(Training, AnUnreadableStatusAtTheStartOfARunTakesTheStartUpRebuild) {
    NetworkState s = standardAfter(0);
    writeStatusAndWeights(s);
    emptyHistoryFiles();
    writeFile("STATUS", "1,2,three\r\n");
    // Called directly, runTraining has no program around it to act on the failure, so the test
    // catches it and asks which handler was armed to take it.
    EXPECT_THROW(runTraining(s, false), console::Failure);
    EXPECT_EQ(console::armedHandler(), kStartupRebuild);
}

TEST_F(Training, AMissingOrUnreadableFileAtStartUpGivesAFreshNetwork) {
    const char* names[] = {"STATUS",  "WEIGHTS", "GRAPHS1", "GRAPHS2",
                           "GRAPHS3", "GRAPHS4", "ERRFUNC", "MAXERR"};
    const std::string standard = weightsText(standardAfter(0));
    // Counters, weights and history all differ from what a rebuild leaves, so a file that start-up
    // failed to replace shows up in expectFresh.
    auto plant = [&] {
        writeFile("STATUS", "5,9,1,1,0,0,0,0,0\r\n");
        writeFile("WEIGHTS", standard);
        for (const char* name : kHistoryFiles) writeFile(name, "1\r\n");
    };
    auto expectFresh = [&] {
        headless::reset();
        headless::setIdleLimit(5.0);
        type("v");
        EXPECT_FALSE(runProgram());
        EXPECT_TRUE(mainMenuShown());
        EXPECT_EQ(fileText("STATUS"), "0,0,0,0,0,0,0,0,0\r\n");
        EXPECT_EQ(fileLines("WEIGHTS").size(), 62u);
        // The standard weights were planted, so this tells a newly made network from the old one
        // kept.
        EXPECT_NE(fileText("WEIGHTS"), standard);
        expectHistoryLength(0);
    };
    // One file is missing at a time while the others are readable, so the loss of any single one
    // must be enough for the rebuild of the whole set.
    for (const char* missing : names) {
        SCOPED_TRACE(missing);
        plant();
        std::filesystem::remove(missing);
        expectFresh();
    }
    SCOPED_TRACE("unreadable STATUS");
    plant();
    writeFile("STATUS", "5,9,one\r\n");
    expectFresh();
}

}  // namespace
}  // namespace demo::testing
