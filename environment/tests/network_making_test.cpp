// create, train and USE end to end on a worksheet of exclusive or, in a folder of its own.
#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "environment/create/create_run.h"
#include "environment/network/making.h"
#include "environment/network/training.h"
#include "environment/train/train_run.h"
#include "filelib/named_temporaries.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"
#include "use/network_file.h"
#ifdef ORVALE_HAVE_USE_RUN
#include "full_screen_use.h"
#endif

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace environment;
using namespace testkit;
using WorksheetBytes = testkit::Bytes;
namespace headless = console::headless;
using worksheet::WorksheetKind;

// Row 1 headings; TRAINDATA A2:C5; TESTDATA A8:B11 and RESULTS D8:D11, with headings on row 7.
WorksheetBytes exclusiveOrSheet(const std::vector<std::vector<double>>& records,
                                std::vector<SheetName> names = {{"TRAINDATA", {0, 1, 2, 4}},
                                                                {"TESTDATA", {0, 7, 1, 10}},
                                                                {"RESULTS", {3, 7, 3, 10}}}) {
    // Columns and rows count from 0, so row 6 here is row 7 on the sheet. The column under
    // "answer" is left empty, because that is where RESULTS takes the answers.
    std::vector<SheetCell> cells = {labelCell(0, 0, "A"),       labelCell(1, 0, "B"),
                                    labelCell(2, 0, "A xor B"), labelCell(0, 6, "A"),
                                    labelCell(1, 6, "B"),       labelCell(3, 6, "answer")};
    for (std::uint16_t r = 0; r < records.size(); ++r)
        for (std::uint16_t c = 0; c < records[r].size(); ++c) {
            // Each record goes to TRAINDATA in full, and its first two fields again to TESTDATA
            // six rows lower. Record 1, {0, 1, 1}, fills A3:C3 and A9:B9.
            cells.push_back(numberCell(c, std::uint16_t(1 + r), records[r][c]));
            if (c < 2) cells.push_back(numberCell(c, std::uint16_t(7 + r), records[r][c]));
        }
    // The ranges in names do not follow the size of records. With four records they fit exactly; a
    // table of another length needs names of its own.
    return worksheetBytes(WorksheetKind::Wks, names, cells);
}

// Two inputs and their exclusive or. The order matters: the stored patterns and the answers in the
// results are compared with it record by record.
const std::vector<std::vector<double>> kExclusiveOr = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};

// The tests use bare file names, which works because folder_ is constructed before SetUp runs and
// moves them into a scratch folder of their own. Keys are given ahead as a script. When the script
// runs out while the program still waits for a key, headless::ScriptEnded is thrown, and the
// screen can then be read as it stood.
class NetworkMaking : public ::testing::Test {
protected:
    const testkit::InScratchFolder folder_{"network-making"};

    void SetUp() override {
        ASSERT_TRUE(saveWorksheet("XOR.WKS", exclusiveOrSheet(kExclusiveOr)));
        headless::reset();
        headless::setIdleLimit(60);
    }
    // The message the run is waiting on, rows 13 and 14 of its box.
    static std::string messageShown() { return headless::rowText(13) + headless::rowText(14); }

    // Returns normally only if the keys carry the dialog to its end, including the key that
    // dismisses the closing message. A script that stops at a message or a prompt makes this
    // throw, and tests of refusals expect that.
    static void create(const std::string& keys) {
        headless::reset();
        headless::setIdleLimit(60);
        headless::pushKeys(keys);
        createNetworkFile();
    }
    // train on the keys; its closing message waits until the script ends.
    static void train(const std::string& keys) {
        // The throw is expected in here, so callers can go straight on to reading the screen or
        // the saved file. The keys must not answer the last message, or nothing would be thrown.
        headless::reset();
        headless::setIdleLimit(60);
        headless::pushKeys(keys);
        EXPECT_THROW(trainNetworkFile(), headless::ScriptEnded) << keys;
    }
};

// The keys answer in turn the name of the network, the worksheet, 2 inputs, 1 output and 4 middle
// neurons; x dismisses the closing message.
TEST_F(NetworkMaking, CreateWritesANetworkOfTheTrainingRecords) {
    create("XOR\rXOR\r2\r1\r4\rx");
    const std::optional<use::NetworkFile> network = use::readNetworkFile("XOR.NET");
    ASSERT_TRUE(network);
    EXPECT_EQ(checkNetwork(*network), "");
    EXPECT_EQ(network->patternCount, 4);
    EXPECT_EQ(network->inputCount, 2);
    EXPECT_EQ(network->middleCount, 4);
    EXPECT_EQ(network->outputCount, 1);
    // Values are stored as whole numbers scaled so that 0 stays 0 and 1 becomes 10000, one record
    // after another. The second record, 0 and 1, gives the second pair, 0 and 10000.
    EXPECT_EQ(network->storedPatternInput,
              (std::vector<std::int16_t>{0, 0, 0, 10000, 10000, 0, 10000, 10000}));
    EXPECT_EQ(network->storedPatternTarget, (std::vector<std::int16_t>{0, 10000, 10000, 0}));
    // The count of training cycles, which is still 0 in a network that was only created; train
    // raises it.
    EXPECT_EQ(network->extraLong, 0);
    EXPECT_TRUE(fs::exists("traindata.tva"));
}

// Each script stops where the refusal is expected, so the message stays on the screen waiting for
// a key. That no BAD.NET exists is checked after each one, because a refusal must come before
// anything is written.
TEST_F(NetworkMaking, CreateRefusesWhatMakesNoNetworkAndWritesNothing) {
    ASSERT_TRUE(saveWorksheet("NORANGE.WKS",
                              exclusiveOrSheet(kExclusiveOr, {{"TESTDATA", {0, 7, 1, 10}}})));
    // The first field is 1 in all four records, so it has no spread from which a scale could be
    // made. This shows only once the counts have said which fields are inputs, so its script goes
    // on through all three.
    ASSERT_TRUE(
        saveWorksheet("FLAT.WKS", exclusiveOrSheet({{1, 0, 0}, {1, 1, 1}, {1, 0, 1}, {1, 1, 0}})));
    // The label stands at column 0, row 1 of the sheet. The message counts from 1, hence row 2,
    // column 1.
    WorksheetBytes labelled =
        worksheetBytes(WorksheetKind::Wks, {{"TRAINDATA", {0, 0, 2, 1}}},
                       {numberCell(0, 0, 1), numberCell(1, 0, 2), numberCell(2, 0, 3),
                        labelCell(0, 1, "four"), numberCell(1, 1, 5), numberCell(2, 1, 6)});
    ASSERT_TRUE(saveWorksheet("LABEL.WKS", labelled));
    // Has a worksheet's name but is no regular file. create must pass it over as if it were
    // missing, since opening it would wait for a writer.
    ASSERT_EQ(::mkfifo("FIFO.WKS", 0600), 0);
    // With 3 fields, inputs can be 1 or 2, so that at least one is left over for output. The
    // outputs must then take all the rest: 3 - 2 = 1 or 3 - 1 = 2. A bare Enter at a count is
    // refused like a number outside its range.
    const struct {
        std::string keys;
        const char* message;
    } cases[] = {
        {"BAD\rNONE\r", "No worksheet NONE.WKS, .WK1, .WRK or .WR1 found."},
        {"BAD\rFIFO\r", "No worksheet FIFO.WKS, .WK1, .WRK or .WR1 found."},
        {"BAD\rXORT.WK1\r",
         "No worksheet XORTWK1.WKS, .WK1, .WRK or .WR1 found."},  // "." is not typed
        // The worksheet and its range are read before the counts are asked.
        {"BAD\rNORANGE\r", "The range TRAINDATA was not found in the file NORANGE.WKS"},
        {"BAD\rFLAT\r2\r1\r4\r", "Input field 1 has the same value in every TRAINDATA record."},
        {"BAD\rLABEL\r", "TRAINDATA: Label where a number belongs at row 2, column 1."},
        // A count is checked as it is typed, against the 3 fields of XOR's TRAINDATA.
        {"BAD\rXOR\r\r", "The number of input fields must lie between 1 and 2."},
        {"BAD\rXOR\r0\r", "The number of input fields must lie between 1 and 2."},
        {"BAD\rXOR\r3\r", "The number of input fields must lie between 1 and 2."},
        {"BAD\rXOR\r2\r2\r", "The number of output fields must be 1."},
        {"BAD\rXOR\r1\r1\r", "The number of output fields must be 2."},
        {"BAD\rXOR\r2\r1\r\r", "The number of middle neurons must lie between 1 and 256."},
        {"BAD\rXOR\r2\r1\r0\r", "The number of middle neurons must lie between 1 and 256."},
        {"BAD\rXOR\r2\r1\r999\r", "The number of middle neurons must lie between 1 and 256."},
        {"\r", "A network file needs a name."},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(create(c.keys), headless::ScriptEnded) << c.keys;
        EXPECT_NE(messageShown().find(c.message), std::string::npos)
            << c.keys << ": " << messageShown();
        EXPECT_FALSE(fs::exists("BAD.NET")) << c.keys;
    }
    create("BAD\rXOR\r\x1b");  // Esc at a prompt ends the dialog
    EXPECT_FALSE(fs::exists("BAD.NET"));
}

// Puts a shell script in the place of getrange that fails the way a full disk would. Its words on
// the error stream must reach the message box, since they alone say what went wrong.
TEST_F(NetworkMaking, CreateSaysWhatGetrangeSaidWhenItLeftNoRangeData) {
    // A getrange that finds the range but cannot write its file, as on a full disk.
    {
        // $3 is the OUTPUT argument. The message expected below has traindata.tva, so create hands
        // over the name without its extension. The braces close the stream before the script is
        // run, so that its text is on disk and the file is no longer open for writing.
        std::ofstream("getrange")
            << "#!/bin/sh\necho \"getrange: cannot write $3.tva\" >&2\nexit 1\n";
    }
    // A file made by a stream has no permission to be executed, so it could not be started without
    // this.
    fs::permissions("getrange", fs::perms::owner_all);
    EXPECT_THROW(create("BAD\rXOR\r"), headless::ScriptEnded);
    EXPECT_NE(messageShown().find("getrange: cannot write traindata.tva"), std::string::npos)
        << messageShown();
    EXPECT_FALSE(fs::exists("BAD.NET"));
}

// The first script stops at the prompt for the network's name and the second at the one for the
// worksheet, so the hint is checked on both.
TEST_F(NetworkMaking, CreateSaysNamesAreTypedWithoutTheirExtension) {
    for (const char* keys : {"", "BAD\r"}) {
        EXPECT_THROW(create(keys), headless::ScriptEnded);
        EXPECT_NE(headless::rowText(13).find("(no extension)"), std::string::npos)
            << headless::rowText(13);
    }
}

// Answering N ends the dialog without an exception and leaves the file as it was. After Y the
// dialog goes on to the worksheet and the counts, and the placeholder text becomes a network that
// can be read.
TEST_F(NetworkMaking, CreateAsksBeforeReplacingANetworkFile) {
    { std::ofstream("XOR.NET") << "a trained network"; }
    create("XOR\rN\r");
    std::ifstream in("XOR.NET");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "a trained network");
    create("XOR\rY\rXOR\r2\r1\r4\rx");
    EXPECT_TRUE(use::readNetworkFile("XOR.NET"));
}

TEST_F(NetworkMaking, TrainStopsOnAKeyAndSavesWhatItLearned) {
    create("XOR\rXOR\r2\r1\r4\rx");
    headless::reset();
    headless::setIdleLimit(60);
    // The answers are the network, a target average error of 0, and Enter twice to accept the
    // tolerance and the method as offered. Since the target is out of reach, the run can end only
    // through the key pushed next.
    headless::pushKeys("XOR\r0\r\r\r");  // a target of 0 is never reached
    headless::pushKeys("s", 0, 3);
    EXPECT_THROW(trainNetworkFile(), headless::ScriptEnded);
    const std::optional<use::NetworkFile> trained = use::readNetworkFile("XOR.NET");
    ASSERT_TRUE(trained);
    EXPECT_EQ(checkNetwork(*trained), "");
    EXPECT_GT(trained->extraLong, 0);
    EXPECT_NE(messageShown().find("XOR.NET saved after cycle"), std::string::npos)
        << messageShown();
    // The cycle count on the screen must be the one in the file, so what is saved is the state
    // that was last shown.
    EXPECT_NE(headless::rowText(7).find(std::to_string(trained->extraLong)), std::string::npos)
        << headless::rowText(7);
    // The run is over: the line on stopping it has gone, and the screen says why it ended.
    EXPECT_EQ(headless::rowText(20).find("Press any key"), std::string::npos)
        << headless::rowText(20);
    EXPECT_NE(headless::rowText(18).find("Stopped before the target was reached."),
              std::string::npos)
        << headless::rowText(18);
}

TEST_F(NetworkMaking, CreateAsksACountAgainAtOnceNamingItsRange) {
    EXPECT_THROW(create("BAD\rXOR\r"), headless::ScriptEnded);
    EXPECT_NE(headless::rowText(13).find("Enter number of input fields (1 to 2): "),
              std::string::npos)
        << headless::rowText(13);
    // After each message the same prompt comes again, and the right answers make the network.
    create("BAD\rXOR\r3\rx2\r2\rx1\r0\rx4\rx");
    // In the script above, 3 inputs, 2 outputs and 0 middle neurons are each refused, an x
    // dismisses the message, and 2, 1 and 4 are then accepted. Only the accepted numbers may reach
    // the file.
    const std::optional<use::NetworkFile> made = use::readNetworkFile("BAD.NET");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->inputCount, 2);
    EXPECT_EQ(made->outputCount, 1);
    EXPECT_EQ(made->middleCount, 4);
    // Counted from 1 as on the sheet: the range starts at row index 1, which is row 2.
    EXPECT_EQ(trainingFirstRow(*made), 2);  // TRAINDATA starts below the headings
}

// The early key is a 2, which would be a valid count. Had it dismissed the message, the prompt
// "Enter number" would be back on the rows read here, so its absence shows that the message held.
TEST_F(NetworkMaking, CreateAndTrainMessagesWaitForAKeyTypedAfterThem) {
    // A key typed before the message appears is not taken as its answer: the message stays.
    const char* scripts[] = {"BAD\rXOR\r3\r", "BAD\rNONE\r"};
    for (const char* keys : scripts) {
        headless::reset();
        headless::setIdleLimit(60);
        headless::pushKeys(keys);
        headless::typeAhead("2");
        EXPECT_THROW(createNetworkFile(), headless::ScriptEnded) << keys;
        EXPECT_EQ(messageShown().find("Enter number"), std::string::npos) << messageShown();
        EXPECT_TRUE(messageShown().find("must lie between") != std::string::npos ||
                    messageShown().find("No worksheet NONE.WKS") != std::string::npos)
            << messageShown();
    }
    headless::reset();
    headless::setIdleLimit(60);
    headless::pushKeys("NONE\r");
    headless::typeAhead("x");
    EXPECT_THROW(trainNetworkFile(), headless::ScriptEnded);
    EXPECT_NE(messageShown().find("NONE.NET file not found."), std::string::npos) << messageShown();
}

// In the second script the bare Enter accepts the target that is offered, so that the tolerance is
// the answer refused.
TEST_F(NetworkMaking, TrainAsksAPercentageAgainAtOnceNamingItsRange) {
    create("XOR\rXOR\r2\r1\r4\rx");
    const struct {
        const char* keys;
        const char* message;
    } cases[] = {
        {"XOR\r150\r", "The target average error must lie between 0 and 100."},
        {"XOR\r\r100.5\r", "The tolerance must lie between 0 and 100."},
    };
    for (const auto& c : cases) {
        train(c.keys);
        EXPECT_NE(messageShown().find(c.message), std::string::npos)
            << c.keys << ": " << messageShown();
    }
    // After the refusal, x dismisses the message, 0.5 is the new target, 5 the tolerance, and the
    // last Enter takes the method offered.
    train("XOR\r150\rx0.5\r5\r\r");
    EXPECT_NE(messageShown().find("XOR.NET saved after cycle"), std::string::npos)
        << messageShown();
    // The target average error is kept in the file as a percentage. Comparing floats for equality
    // is sound here because 0.5 is exact in binary.
    EXPECT_EQ(use::readNetworkFile("XOR.NET")->extraReal[2], 0.5f);
}

TEST_F(NetworkMaking, TrainGoesOnUntilEveryRecordIsWithinTheTolerance) {
    create("XOR\rXOR\r2\r1\r4\rx");
    // A target of 100 % holds from the start: the tolerance alone decides.
    train("XOR\r100\r5\r\r");
    const std::optional<use::NetworkFile> trained = use::readNetworkFile("XOR.NET");
    ASSERT_TRUE(trained);
    EXPECT_GT(trained->extraLong, 0);
    // Measured again from the saved file, not taken from the screen, so that rounding of the
    // weights on saving could not hide a record that falls outside 5 %.
    EXPECT_EQ(measureNetwork(*trained, 5.0).withinTolerance, 4);
    EXPECT_NE(headless::rowText(18).find(
                  "Target reached: average error at most 100.00 %, every record within 5.00 %."),
              std::string::npos)
        << headless::rowText(18);
    EXPECT_NE(headless::rowText(19).find("4 of 4 records within 5.00 %."), std::string::npos)
        << headless::rowText(19);
    EXPECT_NE(headless::rowText(5).find("2 inputs, 4 middle neurons, 1 output, 4 records"),
              std::string::npos)
        << headless::rowText(5);
}

TEST_F(NetworkMaking, TrainAsksForTheMethodAndTrainsByIt) {
    // Enter alone chooses the incremental rule, and letters work in either case. In the last
    // script no key stands between the wrong answers X and RI and the next try, so a wrong method
    // is asked again without a message to dismiss.
    const struct {
        const char* keys;
        TrainingMethod method;
        const char* shown;
    } cases[] = {
        {"\r", TrainingMethod::Incremental,
         "by the incremental rule: after every record, rate 0.5, momentum 0.9"},
        {"i\r", TrainingMethod::Incremental,
         "by the incremental rule: after every record, rate 0.5, momentum 0.9"},
        {"R\r", TrainingMethod::Rprop, "by RPROP"},
        {"rprop\r", TrainingMethod::Rprop, "by RPROP"},
        {"X\rRI\rR\r", TrainingMethod::Rprop, "by RPROP"},  // asked again until it is a method
    };
    create("XOR\rXOR\r2\r1\r4\rx");
    const std::optional<use::NetworkFile> untrained = use::readNetworkFile("XOR.NET");
    ASSERT_TRUE(untrained);
    for (const auto& c : cases) {
        // Puts the untrained network back before each case. Training goes on from the weights in
        // the file, so without this the second case would start from the result of the first.
        ASSERT_EQ(saveNetworkFile("XOR.NET", *untrained), "");
        headless::reset();
        headless::setIdleLimit(60);
        headless::pushKeys(std::string("XOR\r1\r5\r") + c.keys);
        EXPECT_THROW(trainNetworkFile(), headless::ScriptEnded) << c.keys;
        EXPECT_NE(headless::rowText(6).find(c.shown), std::string::npos)
            << c.keys << ": " << headless::rowText(6);
        // The very weights the method gives in as many cycles.
        const std::optional<use::NetworkFile> trained = use::readNetworkFile("XOR.NET");
        ASSERT_TRUE(trained);
        // Trains a second time without the screen, from the same start, with the same tolerance
        // and for as many cycles as the file reports. The weights must be equal and not merely
        // close, so training has to be repeatable and saving must not alter a weight.
        TrainingRun run = startTraining(*untrained, c.method);
        while (run.network.extraLong < trained->extraLong) trainCycle(run, 5.0);
        EXPECT_EQ(trained->middleWeight, run.network.middleWeight) << c.keys;
        EXPECT_EQ(trained->outputWeight, run.network.outputWeight) << c.keys;
    }
    // Esc leaves the network as it was.
    const std::string before = use::networkFileText(*use::readNetworkFile("XOR.NET"));
    // Esc is pressed at the prompt for the method, the last question before training starts.
    // trainNetworkFile returns normally there, so no exception is expected.
    headless::reset();
    headless::setIdleLimit(60);
    headless::pushKeys("XOR\r1\r5\r\x1b");
    trainNetworkFile();
    EXPECT_EQ(use::networkFileText(*use::readNetworkFile("XOR.NET")), before);
}

TEST_F(NetworkMaking, TrainRefusesANetworkItCannotTrain) {
    { std::ofstream("JUNK.NET") << "\"junk\",1,2\r\n"; }
    // The count and both lists of patterns are emptied together, which keeps the network
    // consistent. It can then be saved and read back, and the refusal has to come from train
    // itself.
    NetworkFile empty = makeNetwork(kExclusiveOr, 2, 2, 1, 1, "EMPTY").network;
    empty.patternCount = 0;
    empty.storedPatternInput.clear();
    empty.storedPatternTarget.clear();
    ASSERT_EQ(saveNetworkFile("EMPTY.NET", empty), "");
    NetworkFile heavy = makeNetwork(kExclusiveOr, 2, 2, 1, 1, "HEAVY").network;
    // Each weight fits in 32 bits, whose largest signed value is 2147483647, but the two from the
    // inputs add up to 4000000000. The file is written as plain text, without saveNetworkFile, and
    // is still readable, as the check at the end shows.
    heavy.middleWeight.assign(heavy.middleWeight.size(), 2000000000);  // past USE's 32-bit bound
    { std::ofstream("HEAVY.NET", std::ios::binary) << use::networkFileText(heavy); }
    NetworkFile longHeader = makeNetwork(kExclusiveOr, 2, 2, 1, 1, "LONG").network;
    // A header of 300 characters makes the file unreadable, and the user sees the same message as
    // for a file that is no network at all.
    longHeader.headerText.assign(300, 'h');
    { std::ofstream("LONG.NET", std::ios::binary) << use::networkFileText(longHeader); }
    // Neither the FIFO nor the link to /dev/zero is a regular file, and both must be reported as
    // not found without being read: one would wait for a writer, the other has no end.
    ASSERT_EQ(::mkfifo("FIFO.NET", 0600), 0);
    fs::create_symlink("/dev/zero", "ZERO.NET");
    const struct {
        const char* keys;
        const char* message;
    } cases[] = {
        {"NONE\r", "NONE.NET file not found.  You must CREATE it first."},
        {"JUNK\r", "JUNK.NET is not a readable network file."},
        {"LONG\r", "LONG.NET is not a readable network file."},
        {"FIFO\r", "FIFO.NET file not found.  You must CREATE it first."},
        {"ZERO\r", "ZERO.NET file not found.  You must CREATE it first."},
        {"EMPTY\r", "EMPTY.NET holds no records to train on."},
        {"HEAVY\r", "HEAVY.NET cannot be trained: the weights into a neuron are too large"},
    };
    for (const auto& c : cases) {
        train(c.keys);
        EXPECT_NE(messageShown().find(c.message), std::string::npos)
            << c.keys << ": " << messageShown();
    }
    EXPECT_EQ(use::networkFileText(*use::readNetworkFile("HEAVY.NET")),
              use::networkFileText(heavy));  // untouched
}

// Follows one network from create through train to USE, whose answers are read from the worksheet
// it leaves. The checks on training come first, so they have been made even where the rest is
// skipped for want of a program.
TEST_F(NetworkMaking, TrainReachesTheTargetAndUseAnswersWithinTheTolerance) {
    create("XOR\rXOR\r2\r1\r4\rx");
    headless::reset();
    headless::setIdleLimit(60);
    headless::pushKeys("XOR\r1\r5\r\r");
    // The closing message waits until the script ends (a run that never converged would end the
    // same way, and fail below).
    EXPECT_THROW(trainNetworkFile(), headless::ScriptEnded);
    const std::optional<use::NetworkFile> trained = use::readNetworkFile("XOR.NET");
    ASSERT_TRUE(trained);
    EXPECT_EQ(checkNetwork(*trained), "");
    EXPECT_GT(trained->extraLong, 0);
    // The 1 typed as the target, kept as a percentage and not as the fraction 0.01.
    EXPECT_EQ(trained->extraReal[2], 1.0f);
    const TrainingProgress progress = measureNetwork(*trained, 5.0);
    EXPECT_LE(progress.averageError, 1.0);
    EXPECT_EQ(progress.withinTolerance, 4);
    EXPECT_NE(
        messageShown().find("XOR.NET saved after cycle " + std::to_string(trained->extraLong)),
        std::string::npos)
        << messageShown();
    // Looks through the whole folder, since saving must not leave a temporary file behind under
    // whatever name.
    for (const auto& entry : fs::directory_iterator(".")) {
        EXPECT_FALSE(filelib::isTemporaryName(entry.path().filename().string())) << entry.path();
    }

#ifndef ORVALE_HAVE_USE_RUN
    GTEST_SKIP() << "USE is not part of this build";
#else
    if (console::findProgram("putrange").empty() || console::findProgram("getrange").empty())
        GTEST_SKIP() << "getrange or putrange is not built";
    if (std::system("command -v ssconvert > /dev/null") != 0)
        GTEST_SKIP() << "ssconvert is not installed";
    // The two names answer for the network and the worksheet, and x is the last key. USE runs in a
    // child process because it ends by starting another program, which would otherwise replace the
    // test itself.
    ASSERT_TRUE(environment_test::useOnTheScreen("XOR\rXOR\rx"));
    ASSERT_TRUE(fs::exists("results.wks"));
    ASSERT_EQ(
        std::system("ssconvert -T Gnumeric_stf:stf_csv results.wks results.csv > /dev/null 2>&1"),
        0);
    std::ifstream csv("results.csv");
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 11u);
    for (int r = 0; r < 4; ++r) {
        std::stringstream row(lines[7 + r]);
        std::vector<std::string> cells;
        for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
        ASSERT_GE(cells.size(), 4u) << lines[7 + r];
        // The 5 % tolerance is of the target's span, here 0 to 1, which makes 0.05: an answer of
        // 0.96 passes for 1 and one of 0.94 does not.
        EXPECT_NEAR(std::stod(cells[3]), kExclusiveOr[r][2], 0.05) << lines[7 + r];
    }
#endif
}

}  // namespace
