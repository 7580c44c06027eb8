/*
 * Checks how STATUS, WEIGHTS and the history files are written, read, rebuilt and repaired, using
 * real files in the scratch folder of each test. The usual path is to build a network with
 * standardNetwork, put files in place through the engine or by hand, make one call, and compare
 * the text on disk or the state read back. Failure cases also check what must stay unchanged. Two
 * tests go further: one kills a separate saver process at random moments, and one lowers the
 * file-size limit of the test process itself.
 */
#include "demo/engine/data_files.h"

#include "demo_fixture.h"
#include "testkit/destination_kinds.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

namespace demo::testing {
namespace {

using DataFiles = DemoTest;

// Every call builds an equal network from a fresh NetworkState, so a test can change its own copy
// and still compare it with a new one.
NetworkState standardNetwork() {
    NetworkState s;
    loadPatternTable(s);
    setStandardWeights(s);
    return s;
}

// Leaves the eight files that checkDataFiles asks for: the pair from the first write, and the six
// history files, which emptyHistoryFiles creates empty.
void makeAllDataFiles() {
    NetworkState s = standardNetwork();
    writeStatusAndWeights(s);
    emptyHistoryFiles();
}

TEST_F(DataFiles, FormatsOfStatusAndWeights) {
    resetCountersAndWriteWeights(standardNetwork());
    EXPECT_EQ(fileText("STATUS"), "0,0,0,0,0,0,0,0,0\r\n");

    // All nine values differ, so two fields written in swapped order would show. 70000 needs more
    // than 16 bits, and the fractions show the number format: 0.5 is written as .5 and -3.0 as -3.
    NetworkState s = standardNetwork();
    s.currentPattern = 3;
    s.trainingCycle = 70000;
    s.trueThisCycle = 2;
    s.trueLastCycle = 6;
    s.runningMaxError = 0.5f;
    s.maximumError = 0.25f;
    s.runningErrorSum = 1.5f;
    s.averageError = -3.0f;
    s.truthCycle = 41;
    writeStatusAndWeights(s);
    EXPECT_EQ(fileText("STATUS"), "3,70000,2,6,.5,.25,1.5,-3,41\r\n");
    const std::vector<std::string> lines = fileLines("WEIGHTS");
    ASSERT_EQ(lines.size(), 62u);
    EXPECT_EQ(lines[0], "-.2792767");
    EXPECT_EQ(lines[1], ".9153461");
    EXPECT_EQ(lines[19], ".7313215");
    // The expected text goes through writtenForm because these floats are given with more digits,
    // or as a product, and the file holds the console's rounded decimal form.
    EXPECT_EQ(lines[20], console::writtenForm(5.8008947f));
    EXPECT_EQ(lines[61], console::writtenForm(-1.141041f * 1.3f));
    EXPECT_EQ(fileText("WEIGHTS").find(".TMP"), std::string::npos);
    EXPECT_FALSE(exists("WEIGHTS.TMP"));
    EXPECT_FALSE(exists("STATUS.TMP"));

    NetworkState back;
    readStatusAndWeights(back);
    EXPECT_EQ(back.currentPattern, 3);
    EXPECT_EQ(back.trainingCycle, 70000);
    EXPECT_EQ(back.truthCycle, 41);
    EXPECT_EQ(back.averageError, -3.0f);
    // Weights read from decimal text must give the same text again, or repeated loading and saving
    // would slowly change the network.
    const std::string weights = fileText("WEIGHTS");
    writeWeightsFile("WEIGHTS", back);
    EXPECT_EQ(fileText("WEIGHTS"), weights) << "what is read writes back the same";
}

TEST_F(DataFiles, ARebuildReplacesTheWeightsAndForgetsTheirLastChanges) {
    NetworkState s = standardNetwork();
    // A training step first, so that the network has last changes to forget. On an untouched
    // network the comparisons with an empty NetworkState below would prove nothing.
    feedForward(s, 1);
    adjustWeights(s);
    rebuildDataFiles(s);
    EXPECT_NO_THROW(checkDataFiles());
    EXPECT_EQ(fileText("STATUS"), "0,0,0,0,0,0,0,0,0\r\n");
    EXPECT_NE(s.outputLayerWeight[1][1], standardNetwork().outputLayerWeight[1][1]);
    EXPECT_EQ(s.inputLayerChange, NetworkState{}.inputLayerChange);
    EXPECT_EQ(s.outputLayerChange, NetworkState{}.outputLayerChange);
}

// What a rebuild keeps of the files it replaces: a whole network, and the STATUS beside it.
TEST_F(DataFiles, ARebuildKeepsAWholeNetworkAsItsBackup) {
    struct Case {
        const char* name;
        const char* status;  // nullptr: no such file
        int weightLines;     // 0: no WEIGHTS
        bool kept;
    };
    // The backup depends on WEIGHTS alone: with all 62 lines it is kept, even beside a STATUS that
    // can't be read, and with 40 lines it is not.
    const Case cases[] = {
        {"a whole network beside a hand-edited STATUS", "3,x\r\n", 62, true},
        {"a whole network without STATUS", nullptr, 62, true},
        {"weights cut short", "3,9,0,0,0,0,0,0,0\r\n", 40, false},
        {"no WEIGHTS", "3,9,0,0,0,0,0,0,0\r\n", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeAllDataFiles();
        // Older backups are put in place so that the checks can tell a replaced backup from one
        // left alone. In the case without STATUS, WEIGHTS.BAK is replaced while STATUS.BAK still
        // reads "older status".
        writeFile("STATUS.BAK", "older status");
        writeFile("WEIGHTS.BAK", "older weights");
        std::filesystem::remove("STATUS");
        if (c.status) writeFile("STATUS", c.status);
        std::vector<std::string> lines = fileLines("WEIGHTS");
        // Cutting down the lines of a good file makes their number the only thing wrong with it; 0
        // leaves an empty list, and then no WEIGHTS is written.
        lines.resize(static_cast<std::size_t>(c.weightLines));
        std::string weights;
        for (const std::string& line : lines) weights += line + "\r\n";
        std::filesystem::remove("WEIGHTS");
        if (c.weightLines) writeFile("WEIGHTS", weights);

        NetworkState s = standardNetwork();
        rebuildDataFiles(s);
        EXPECT_EQ(fileText("WEIGHTS.BAK"), c.kept ? weights : "older weights");
        EXPECT_EQ(fileText("STATUS.BAK"), c.kept && c.status ? c.status : "older status");
        EXPECT_EQ(fileText("STATUS"), "0,0,0,0,0,0,0,0,0\r\n");
        EXPECT_EQ(fileLines("WEIGHTS").size(), 62u);
    }
}

TEST_F(DataFiles, CheckFailsOnAnyMissingFile) {
    const char* names[] = {"STATUS",  "WEIGHTS", "GRAPHS1", "GRAPHS2",
                           "GRAPHS3", "GRAPHS4", "ERRFUNC", "MAXERR"};
    for (const char* missing : names) {
        SCOPED_TRACE(missing);
        // Made anew in each round, which brings back the file removed in the round before, so
        // exactly one is missing at a time. The check before the removal shows that the full set
        // passes.
        makeAllDataFiles();
        EXPECT_NO_THROW(checkDataFiles());
        std::filesystem::remove(missing);
        EXPECT_THROW(checkDataFiles(), console::Failure);
    }
}

TEST_F(DataFiles, UnreadableStatusChangesNothingInMemory) {
    const char* statuses[] = {
        "",                                 // empty
        "abc\r\n",                          // not a number
        "1,2,3\r\n",                        // too few values
        "1,99999999999,0,0,0,0,0,0,0\r\n",  // beyond 32 bits
        "40000,1,0,0,0,0,0,0,0\r\n",        // a pattern beyond 16 bits
        "1,1,40000,0,0,0,0,0,0\r\n",        // beyond 16 bits
        "1,1,0,0,x,0,0,0,0\r\n",
        "1,-5,0,0,0,0,0,0,0\r\n",  // no run counts a cycle below 0
        "1,5,0,0,0,0,0,0,-1\r\n",  // nor a truth cycle
    };
    // WEIGHTS is good throughout, so a failure can only come from STATUS.
    makeAllDataFiles();
    for (const char* status : statuses) {
        SCOPED_TRACE(status);
        writeFile("STATUS", status);
        NetworkState s;
        // A marker that a reader storing values as it goes would overwrite. The status
        // "1,5,0,0,0,0,0,0,-1" is wrong only in its last item, so 77 survives only if all nine are
        // checked before the first is stored.
        s.trainingCycle = 77;
        EXPECT_THROW(readStatusAndWeights(s), console::Failure);
        EXPECT_EQ(s.trainingCycle, 77);
        EXPECT_EQ(s.inputLayerWeight[1][1], 0.0f);
    }
}

// The counterpart of the test above: STATUS is accepted before WEIGHTS is read, so its counters
// stay although the call throws. The weights are taken over only as a whole set, and two lines are
// too few.
TEST_F(DataFiles, GoodCountersStayInMemoryBesideUnreadableWeights) {
    writeFile("STATUS", "4,12,1,6,0,0,0,0,3\r\n");
    writeFile("WEIGHTS", "1\r\n2\r\n");
    NetworkState s;
    EXPECT_THROW(readStatusAndWeights(s), console::Failure);
    EXPECT_EQ(s.currentPattern, 4);
    EXPECT_EQ(s.trainingCycle, 12);
    EXPECT_EQ(s.truthCycle, 3);
    EXPECT_EQ(s.inputLayerWeight[1][1], 0.0f) << "no weight of the half-read file";
}

TEST_F(DataFiles, ValuesTheOldReaderAccepted) {
    struct Case {
        const char* status;
        std::int16_t pattern;
        std::int32_t cycle;
        std::int16_t trueThis, trueLast;
    };
    // The pattern number is held to the range of 16 bits, not to that of the patterns: 9 and -1
    // come back unchanged, while 40000 in the earlier test is refused.
    const Case cases[] = {
        {"5,100,,7,0,0,0,0,0\r\n", 5, 100, 0, 7},  // an empty item is a zero
        {"3,20,1,6,,,,,0\r\n", 3, 20, 1, 6},
        {"9,1,0,0,0,0,0,0,0\r\n", 9, 1, 0, 0},  // past 7: the next run begins a new cycle
        {"-1,1,0,0,0,0,0,0,0\r\n", -1, 1, 0, 0},
    };
    makeAllDataFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        writeFile("STATUS", c.status);
        NetworkState s;
        ASSERT_NO_THROW(readStatusAndWeights(s));
        EXPECT_EQ(s.currentPattern, c.pattern);
        EXPECT_EQ(s.trainingCycle, c.cycle);
        EXPECT_EQ(s.trueThisCycle, c.trueThis);
        EXPECT_EQ(s.trueLastCycle, c.trueLast);
        // The first standard weight, which shows that the read went on past the unusual STATUS and
        // loaded WEIGHTS too.
        EXPECT_EQ(s.inputLayerWeight[1][1], -0.2792767f);
    }
}

// Files left by a save of STATUS and WEIGHTS that was cut off, and what the next start makes of
// them.
TEST_F(DataFiles, AnInterruptedSaveIsFinishedOrUndone) {
    struct Case {
        const char* name;
        const char* statusTmp;  // nullptr: no such file
        const char* weightsTmp;
        const char* status;  // STATUS afterwards
    };
    // The leftovers tell how far the save came. While WEIGHTS.TMP exists, the first rename has not
    // happened, so both temporary files are dropped and the old pair stays. STATUS.TMP alone means
    // that WEIGHTS is already the new one, so the save is finished by renaming STATUS.TMP:
    // "2,2,..." replaces "1,1,...".
    const Case cases[] = {
        {"cut off while WEIGHTS.TMP was written", nullptr, "1\r\n2", "1,1,0,0,0,0,0,0,0\r\n"},
        {"cut off while STATUS.TMP was written", "2,", "9\r\n", "1,1,0,0,0,0,0,0,0\r\n"},
        {"cut off between the two renames", "2,2,0,0,0,0,0,0,0\r\n", nullptr,
         "2,2,0,0,0,0,0,0,0\r\n"},
        {"nothing left over", nullptr, nullptr, "1,1,0,0,0,0,0,0,0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeAllDataFiles();
        writeFile("STATUS", "1,1,0,0,0,0,0,0,0\r\n");
        const std::string weights = fileText("WEIGHTS");
        if (c.statusTmp) writeFile("STATUS.TMP", c.statusTmp);
        if (c.weightsTmp) writeFile("WEIGHTS.TMP", c.weightsTmp);
        // Left by the save of a single weights file, which has no partner to match, so it is
        // deleted in every case.
        writeFile("WEIGHTS7.TMP", "1\r\n");
        completeInterruptedSave();
        EXPECT_EQ(fileText("STATUS"), c.status);
        EXPECT_EQ(fileText("WEIGHTS"), weights);
        for (const char* left : {"STATUS.TMP", "WEIGHTS.TMP", "WEIGHTS7.TMP"})
            EXPECT_FALSE(exists(left)) << left;
    }
}

// A program that saves STATUS and WEIGHTS without pause is killed at random moments; each time
// the next start must find the two files of one save and no temporary file.
TEST_F(DataFiles, AKilledSaveLeavesAPairOfOneMoment) {
    const std::string saver = std::filesystem::absolute(console::findProgram("demo_save_loop"));
    ASSERT_FALSE(saver.empty());
    // The fixed seed repeats the same delays in every run of the test, though the point that the
    // saver has reached at the kill still varies.
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> moment(0, 12000);  // microseconds after the start
    int pairs = 0;
    for (int run = 0; run < 300; ++run) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(started[1], STDOUT_FILENO);
            ::execl(saver.c_str(), saver.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(started[1]);
        // The parent has closed its own copy of the write end by now. Were it still open, a saver
        // that ended without writing would never bring the end of the pipe, and this read would
        // block.
        char ready = 0;
        (void)::read(started[0], &ready, 1);  // the saver's start, however slow, is not the moment
        ::close(started[0]);
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure that it is gone before the files are repaired and read.
        // If the program could not be started, the child exits with 127, which the assertion below
        // reports instead of counting it as a kill.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself, status " << status;

        completeInterruptedSave();
        for (const std::string& name : testkit::filesIn("."))
            EXPECT_TRUE(name == "STATUS" || name == "WEIGHTS") << "run " << run << " left " << name;
        if (!exists("STATUS")) continue;  // killed before its first save
        NetworkState s;
        ASSERT_NO_THROW(readStatusAndWeights(s)) << "run " << run;
        // A saved network is expected to hold its cycle number in its weights, so a mixed pair
        // shows: STATUS of cycle 41 beside WEIGHTS of cycle 40 would compare 40 with 41. Testing
        // two weights, one in each layer, also catches a file put together from two saves.
        ASSERT_EQ(s.inputLayerWeight[1][1], static_cast<float>(s.trainingCycle)) << "run " << run;
        ASSERT_EQ(s.outputLayerWeight[6][7], static_cast<float>(s.trainingCycle)) << "run " << run;
        ++pairs;
    }
    // Without this, a run in which every kill came before the first save would pass with nothing
    // checked.
    EXPECT_GT(pairs, 0);
}

// STATUS and WEIGHTS saved together, a weight file alone, the history files emptied and
// USE's answers: every file the console writes keeps the one rule for what stands in its place.
TEST_F(DataFiles, EveryWriterKeepsTheOneRuleForWhatStandsInItsPlace) {
    // Turns the outcome of a write into true or false, as the rule's check takes it; an exception
    // other than console::Failure still gets through and fails the test.
    auto succeeds = [](auto&& write) {
        try {
            write();
            return true;
        } catch (const console::Failure&) {
            return false;
        }
    };
    const NetworkState s = standardNetwork();
    auto saveBoth = [&] { return succeeds([&] { writeStatusAndWeights(s); }); };
    // One call writes both files, so each takes its turn as the destination under test while the
    // other is given plain old text.
    testkit::expectTheDestinationRule(
        {"WEIGHTS", [] { writeFile("STATUS", "old\r\n"); }, saveBoth});
    testkit::expectTheDestinationRule(
        {"STATUS", [] { writeFile("WEIGHTS", "old\r\n"); }, saveBoth});
    testkit::expectTheDestinationRule(
        {"WEIGHTS3", {}, [&] { return succeeds([&] { writeWeightsFile("WEIGHTS3", s); }); }});
    testkit::expectTheDestinationRule({"results.tva", {}, [&] {
                                           return succeeds([] {
                                               console::open("results.tva",
                                                             console::FileMode::Output, 1);
                                               console::writeValues(1, {1LL, 2LL});
                                               console::close(1);
                                           });
                                       }});
}

TEST_F(DataFiles, ReplacingTheWeightsResetsTheCountersInTheSameSave) {
    NetworkState s = standardNetwork();
    s.trainingCycle = 12686;
    writeStatusAndWeights(s);
    for (auto& row : s.inputLayerWeight)
        for (float& w : row) w = 0.5f;
    // s still holds cycle 12686 here, and STATUS on disk does too, so the zeros below can only
    // come from this call.
    resetCountersAndWriteWeights(s);
    EXPECT_EQ(fileText("STATUS"), "0,0,0,0,0,0,0,0,0\r\n");
    EXPECT_EQ(fileLines("WEIGHTS")[0], ".5");
    EXPECT_FALSE(exists("STATUS.TMP"));
    EXPECT_FALSE(exists("WEIGHTS.TMP"));
}

// Three values are far short of the 62 needed, and the weights in memory must not take over even
// those three. WEIGHTS5 was never written and fails in the same way.
TEST_F(DataFiles, AWeightsFileThatEndsEarlyLeavesTheWeightsAlone) {
    writeFile("WEIGHTS4", "1\r\n2\r\n3\r\n");
    NetworkState s = standardNetwork();
    EXPECT_THROW(readWeightsFile("WEIGHTS4", s), console::Failure);
    EXPECT_EQ(s.inputLayerWeight[1][1], -0.2792767f);
    EXPECT_THROW(readWeightsFile("WEIGHTS5", s), console::Failure);
}

TEST_F(DataFiles, AWriteThatFailsHalfWayLeavesThePreviousWeights) {
    NetworkState s = standardNetwork();
    writeStatusAndWeights(s);
    const std::string before = fileText("WEIGHTS");
    const std::string status = fileText("STATUS");

    // Differs from the saved network in both the counters and the weights, so anything that the
    // failed write lets through changes one of the two files.
    NetworkState other = s;
    other.trainingCycle = 5;
    for (auto& row : other.outputLayerWeight)
        for (float& w : row) w = 123.456f;

    // A file-size limit makes the write fail part of the way through, as a full disk would.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error instead, which the engine can report as a Failure.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // A line such as -.2792767 takes 11 bytes with its CR LF, so at that length about 27 of the 62
    // lines fit before the write fails. Only the soft limit is lowered, so the process may raise
    // it again.
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        writeWeightsFile("WEIGHTS", other);
    } catch (const console::Failure&) {
        failed = true;
    }
    // Put back before the checks, so that neither they nor later tests run under the small limit
    // or the ignored signal.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(fileText("WEIGHTS"), before);
    EXPECT_EQ(fileText("STATUS"), status);
    EXPECT_FALSE(exists("WEIGHTS.TMP"));
    NetworkState back;
    EXPECT_NO_THROW(readStatusAndWeights(back));
    // Compared in written form because the value read back went through decimal text and may
    // differ from the original float in its last bits.
    EXPECT_EQ(console::writtenForm(back.outputLayerWeight[1][1]),
              console::writtenForm(s.outputLayerWeight[1][1]));
}

TEST_F(DataFiles, HistoryRecordsAndTheirEmptying) {
    NetworkState s = standardNetwork();
    feedForward(s, 1);
    adjustWeights(s);
    s.averageError = 0.25f;
    emptyHistoryFiles();
    openHistoryFiles();
    appendHistoryRecord(s);
    appendHistoryRecord(s);
    closeHistoryFiles();
    // A record adds one line to each of the six files, so two appends of the same state give two
    // equal lines.
    EXPECT_EQ(fileLines("GRAPHS1"),
              std::vector<std::string>(2, console::writtenForm(s.inputLayerWeight[1][1])));
    EXPECT_EQ(fileLines("GRAPHS2")[0], console::writtenForm(s.middleTransfer[1]));
    EXPECT_EQ(fileLines("GRAPHS3")[0], console::writtenForm(s.outputLayerWeight[1][1]));
    EXPECT_EQ(fileLines("GRAPHS4")[0], console::writtenForm(s.outputTransfer[1]));
    EXPECT_EQ(fileText("ERRFUNC"), ".25\r\n.25\r\n");
    EXPECT_EQ(fileText("MAXERR"), "0\r\n0\r\n");
    emptyHistoryFiles();
    for (const char* name : kHistoryFiles) EXPECT_EQ(fileText(name), "") << name;
}

}  // namespace
}  // namespace demo::testing
