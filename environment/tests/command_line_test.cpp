// create, train and use on the command line: each form's statuses, messages and files, one case a
// line; and the command line's use giving the very file the full-screen USE writes.
#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "environment/create/create_command.h"
#include "environment/network/training.h"
#include "environment/newsheet/newsheet_run.h"
#include "environment/train/train_command.h"
#include "filelib/named_temporaries.h"
#include "testkit/files.h"
#include "testkit/killing.h"
#include "testkit/lock_holder.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"
#include "use/network_file.h"
#include "use_command/use_command.h"

#include "full_screen_use.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using Program = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

// Fixes the last argument of runTrainCommand to false so that train fits the Program signature.
// With false, progress comes as plain lines; the terminal test passes true itself and expects one
// line redrawn by carriage returns.
int train(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    return environment::runTrainCommand(arguments, out, err, false);
}

struct Case {
    Program program;
    std::vector<std::string> arguments;
    int status;
    // run adds the final newline before comparing, so a row holds the message without one. An
    // empty string demands an empty error stream, so a successful command that prints a stray
    // warning fails its row.
    std::string err;                           // exactly, "" for none
    std::vector<std::string> filesAfter = {};  // files that exist afterwards
};

// The tests and the commands they call use bare file names, so they count on folder_ being in
// place before SetUp writes the first file. As a member it is constructed before SetUp runs and
// destroyed after the test body.
class CommandLines : public ::testing::Test {
protected:
    const testkit::InScratchFolder folder_{"command-lines"};

    // Each stream is a temporary, destroyed at the end of its statement, so the CSV files are
    // flushed and closed before newsheet reads them. XOR.WKS then holds three ranges: TRAINDATA
    // with 4 records of 3 fields, TESTDATA with 4 of 2, and RESULTS with 4 of 1. Tests of
    // mismatched counts rely on these sizes.
    void SetUp() override {
        std::ofstream("train.csv") << "0,0,0\n0,1,1\n1,0,1\n1,1,0\n";
        std::ofstream("questions.csv") << "1,1\n0,1\n0,0\n1,0\n";
        std::ofstream("three.csv") << "1,1\n0,1\n0,0\n";
        sheet({"XOR.WKS", "TRAINDATA=train.csv", "TESTDATA=questions.csv", "RESULTS=4x1"});
    }
    // ASSERT_EQ returns from this helper and not from its caller. A failure here in SetUp keeps
    // the test body from running, but in a test body the lines after the call still run, and may
    // report further failures that follow from the first.
    static void sheet(const std::vector<std::string>& arguments) {
        std::ostringstream out, err;
        ASSERT_EQ(environment::runNewsheet(arguments, out, err), 0) << err.str();
    }
    // Rows run in order in one folder, so each sees the files the earlier ones left: the same
    // create of XOR succeeds in the first row and is refused in the second because XOR.NET now
    // exists. EXPECT is used throughout so that one failing row doesn't hide the rest, and the
    // joined arguments in the message tell which row failed.
    static void run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            std::ostringstream out, err;
            std::string line;
            for (const std::string& argument : c.arguments) line += argument + " ";
            EXPECT_EQ(c.program(c.arguments, out, err), c.status) << line << err.str();
            EXPECT_EQ(err.str(), c.err.empty() ? "" : c.err + "\n") << line;
            for (const std::string& file : c.filesAfter)
                EXPECT_TRUE(fs::exists(file)) << line << file;
        }
    }
    // The order of these arguments matters to callers, which change them by index: 0 is the
    // network, 2 the worksheet, 4 the inputs, 6 the outputs and 8 the middle neurons. An argument
    // inserted in the middle would make those edits hit the wrong value.
    static std::vector<std::string> made(const std::string& name) {
        return {name, "--from", "XOR", "--inputs", "2", "--outputs", "1", "--middle", "4"};
    }
};

// Apart from the second create of XOR and the row without arguments, the refused rows name their
// network BAD. One check for BAD.NET after the table therefore shows that none of those refusals
// left a file behind.
TEST_F(CommandLines, Create) {
    using environment::runCreateCommand;
    // This sheet serves two refusals. With the counts given, create stops at the missing
    // TRAINDATA; with only --middle given, it can take the inputs from TESTDATA but finds no
    // RESULTS to take the outputs from.
    sheet({"NORANGE.WK1", "TESTDATA=questions.csv"});
    sheet({"TEXT.WRK", "TRAINDATA=train.csv", "NOTE=three.csv"});
    { std::ofstream("LABELS.csv") << "a,b,c\n0,0,0\n1,1,1\n"; }
    // --labels lets the heading a,b,c into the range as text. The range still has 3 fields, which
    // suits 2 inputs and 1 output, so the count check passes and the label at row 1, column 1 is
    // what create reports.
    sheet({"--labels", "LABELS.WKS", "TRAINDATA=LABELS.csv"});
    std::vector<std::string> twoOutputs = made("BAD");
    // Two inputs and two outputs need 4 fields, while train.csv gives 3.
    twoOutputs[6] = "2";
    std::vector<std::string> lettered = made("BAD");
    lettered[4] = "abc";
    std::vector<std::string> noRange = made("BAD");
    noRange[2] = "NORANGE";
    std::vector<std::string> labels = made("BAD");
    labels[2] = "LABELS.WKS";
    std::vector<std::string> fromWrk = made("WRK.NET");
    // The file was made as TEXT.WRK, so the lower-case spelling also checks that a worksheet is
    // found whatever the case of its name.
    fromWrk[2] = "text.wrk";
    run({
        {runCreateCommand, made("XOR"), 0, "", {"XOR.NET"}},
        {runCreateCommand, made("XOR"), 1,
         "create: XOR.NET exists; give --overwrite to replace it."},
        {runCreateCommand,
         {"XOR", "--overwrite", "--from", "XOR.WKS", "--inputs", "2", "--outputs=1", "--middle",
          "4"},
         0,
         ""},
        {runCreateCommand, fromWrk, 0, "", {"WRK.NET"}},
        {runCreateCommand, twoOutputs, 1,
         "create: XOR.WKS: TRAINDATA has 3 fields, but 2 inputs and 2 outputs need 4."},
        {runCreateCommand, lettered, 1,
         "create: --inputs needs a whole number from 1 to 256, not 'abc'."},
        {runCreateCommand, noRange, 1,
         "create: NORANGE.WK1: The range TRAINDATA was not found in the file NORANGE.WK1."},
        {runCreateCommand, labels, 1,
         "create: LABELS.WKS: TRAINDATA: Label where a number belongs at row 1, column 1."},
        {runCreateCommand,
         {"BAD", "--from", "NONE", "--inputs", "2", "--outputs", "1", "--middle", "4"},
         1,
         "create: NONE: no such worksheet (.WKS, .WK1, .WRK or .WR1)."},
        {runCreateCommand,
         {"BAD", "--inputs", "2", "--outputs", "1", "--middle", "4"},
         1,
         "create: --from WORKSHEET is needed."},
        {runCreateCommand, {"AUTO", "--from", "XOR"}, 0, "", {"AUTO.NET"}},
        {runCreateCommand,
         {"BAD", "--from", "NORANGE", "--middle", "4"},
         1,
         "create: NORANGE.WK1 has no RESULTS range to take --outputs from; give it."},
        {runCreateCommand,
         {"BAD", "--from", "XOR", "--seed", "-1"},
         1,
         "create: --seed needs a whole number from 0 to 4294967295, not '-1'."},
        {runCreateCommand, {"BAD", "--from"}, 1, "create: --from needs a value."},
        {runCreateCommand,
         {"BAD", "--from", "XOR", "--from", "XOR"},
         1,
         "create: --from is given twice."},
        {runCreateCommand, {"BAD", "--bogus"}, 1, "create: unknown option --bogus."},
        {runCreateCommand, {}, 1, "create: no network file named (try 'create --help')."},
        {runCreateCommand, {"BAD", "MORE"}, 1, "create: one network file only, not 'MORE'."},
        {runCreateCommand, {"--help"}, 0, ""},
        {runCreateCommand, {"--version"}, 0, ""},
    });
    EXPECT_FALSE(fs::exists("BAD.NET"));
    // By now XOR.NET has been replaced once through --overwrite, so these checks read the file of
    // that second successful create. Its 4 patterns are the 4 rows of TRAINDATA.
    const std::optional<use::NetworkFile> network = use::readNetworkFile("XOR.NET");
    ASSERT_TRUE(network);
    EXPECT_EQ(network->patternCount, 4);
    EXPECT_EQ(network->extraInt[0], 1);  // TRAINDATA from A1
    // Counts left out: TESTDATA's and RESULTS's columns, and as many middle neurons, at least 4.
    const std::optional<use::NetworkFile> counted = use::readNetworkFile("AUTO.NET");
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->inputCount, 2);
    EXPECT_EQ(counted->outputCount, 1);
    EXPECT_EQ(counted->middleCount, 4);
}

// A seed gives the same file byte for byte; another seed, other weights.
TEST_F(CommandLines, CreateWithASeedWritesTheSameFile) {
    std::ostringstream ignored;
    std::vector<std::string> seeded = made("A");
    // The seed goes last so that the lines below can change one thing at a time: the network name
    // at index 0 for B, then the name and the seed through back() for C.
    seeded.insert(seeded.end(), {"--seed", "7"});
    ASSERT_EQ(environment::runCreateCommand(seeded, ignored, ignored), 0);
    seeded[0] = "B";
    ASSERT_EQ(environment::runCreateCommand(seeded, ignored, ignored), 0);
    seeded[0] = "C";
    seeded.back() = "8";
    ASSERT_EQ(environment::runCreateCommand(seeded, ignored, ignored), 0);
    // Returns the text from the first line break on. Without this cut A.NET and B.NET would differ
    // in their first line even with equal weights, and C.NET would differ from A.NET whatever the
    // seed did. In a file with no line break, substr would throw and fail the test.
    const auto body = [](const char* file) {
        std::string text = testkit::fileText(file);
        return text.substr(text.find('\n'));  // the header names the network
    };
    EXPECT_EQ(body("A.NET"), body("B.NET"));
    EXPECT_NE(body("A.NET"), body("C.NET"));
}

// Status 0 means the target was met, 2 that the cycle limit came first, and 1 that the command was
// refused. --target 0 isn't met in these runs, so the limit ends them; later tests use the same
// option to get an exact number of cycles.
TEST_F(CommandLines, TrainAndItsStatuses) {
    std::ostringstream ignored;
    ASSERT_EQ(environment::runCreateCommand(made("XOR"), ignored, ignored), 0);
    { std::ofstream("JUNK.NET") << "\"junk\",1,2\r\n"; }
    run({
        {train, {"XOR", "--target", "0", "--max-cycles", "3"}, 2, ""},
        {train, {"XOR.NET", "--tolerance", "5"}, 0, ""},
        {train, {"xor", "--target", "100", "--tolerance", "100"}, 0, ""},  // holds at once
        {train, {"NONE"}, 1, "train: NONE.NET file not found.  You must CREATE it first."},
        {train, {"JUNK"}, 1, "train: JUNK.NET is not a readable network file."},
        {train,
         {"XOR", "--target", "101"},
         1,
         "train: --target needs a percentage from 0 to 100, not '101'."},
        {train,
         {"XOR", "--tolerance", "-1"},
         1,
         "train: --tolerance needs a percentage from 0 to 100, not '-1'."},
        {train,
         {"XOR", "--max-cycles", "0"},
         1,
         "train: --max-cycles needs a whole number from 1 to 2147483647, not '0'."},
        {train, {"XOR", "--method", "rprop", "--tolerance", "5"}, 0, ""},
        {train,
         {"XOR", "--method", "batch"},
         1,
         "train: --method needs incremental or rprop, not 'batch'."},
        {train, {}, 1, "train: no network file named (try 'train --help')."},
        {train, {"XOR", "JUNK"}, 1, "train: one network file only, not 'JUNK'."},
        {train, {"--help"}, 0, ""},
    });
    // The refused rows come after the last row that trains, the rprop one, so what is read here
    // also shows that they left the network as it was.
    const std::optional<use::NetworkFile> trained = use::readNetworkFile("XOR.NET");
    ASSERT_TRUE(trained);
    EXPECT_EQ(trained->extraReal[2], 100.0f);  // the last run's target is kept
    // Measures the saved network afresh instead of relying on what train printed. The rprop run
    // was asked for a tolerance of 5, so all 4 records of TRAINDATA have to lie within 5 percent.
    EXPECT_EQ(environment::measureNetwork(*trained, 5.0).withinTolerance, 4);
}

// A network another program is at work on is trained once that one is done with it, on what it
// left; one held on to is refused, as it was.
TEST_F(CommandLines, TrainWaitsForAnotherWriterOfTheNetworkOrRefuses) {
    using namespace std::chrono_literals;
    std::ostringstream ignored;
    ASSERT_EQ(environment::runCreateCommand(made("XOR"), ignored, ignored), 0);
    // The test rests on training being repeatable: 40 cycles from the same file give the same
    // bytes. created is the common starting point and trainedOnce is what one run of 40 cycles
    // makes of it.
    const std::string created = testkit::fileText("XOR.NET");
    ASSERT_EQ(train({"XOR", "--max-cycles", "40"}, ignored, ignored), 2);
    const std::string trainedOnce = testkit::fileText("XOR.NET");
    testkit::writeFile("XOR.NET", created);
    {
        // The holder keeps the file for 1500 ms here and for 200 ms further down. The first must
        // outlast the time train is willing to wait and the second must fall within it, so a
        // change to that waiting time has to stay between the two.
        const testkit::LockHolder other("XOR.NET", 1500ms, trainedOnce);
        run({{train,
              {"XOR", "--max-cycles", "40"},
              1,
              "train: XOR.NET is held by another program training or writing it."}});
    }
    EXPECT_EQ(testkit::fileText("XOR.NET"), trainedOnce) << "the other's work stands";
    // Puts the untrained network back, so that the holder's text is again a visible change and not
    // what the file already held.
    testkit::writeFile("XOR.NET", created);
    {
        const testkit::LockHolder other("XOR.NET", 200ms, trainedOnce);
        run({{train, {"XOR", "--max-cycles", "40"}, 2, ""}});
    }
    // Must be read before the lines below write XOR.NET again. Had train loaded the network before
    // waiting, it would have gone 40 cycles from created and ended at trainedOnce; going on from
    // the holder's text gives the equivalent of 80 cycles, which the second run reproduces.
    const std::string afterTheOther = testkit::fileText("XOR.NET");
    testkit::writeFile("XOR.NET", trainedOnce);
    ASSERT_EQ(train({"XOR", "--max-cycles", "40"}, ignored, ignored), 2);
    EXPECT_EQ(afterTheOther, testkit::fileText("XOR.NET")) << "trained on from the other's result";
}

TEST_F(CommandLines, TrainByTheMethodNamedTheIncrementalRuleUnlessNamed) {
    std::ostringstream ignored;
    ASSERT_EQ(environment::runCreateCommand(made("XOR"), ignored, ignored), 0);
    const std::optional<use::NetworkFile> untrained = use::readNetworkFile("XOR.NET");
    ASSERT_TRUE(untrained);
    // The first row passes no option and so pins the default. The other two name each method, and
    // both must give the weights of the method they name.
    const struct {
        std::vector<std::string> method;
        environment::TrainingMethod expected;
    } cases[] = {
        {{}, environment::TrainingMethod::Incremental},
        {{"--method", "incremental"}, environment::TrainingMethod::Incremental},
        {{"--method", "rprop"}, environment::TrainingMethod::Rprop},
    };
    for (const auto& c : cases) {
        // Each round starts again from the untrained weights. Without this, the second round would
        // go on from the first one's result and couldn't match a run started from untrained.
        ASSERT_EQ(environment::saveNetworkFile("XOR.NET", *untrained), "");
        std::vector<std::string> arguments = {"XOR", "--target", "0", "--max-cycles", "7"};
        arguments.insert(arguments.end(), c.method.begin(), c.method.end());
        ASSERT_EQ(train(arguments, ignored, ignored), 2);
        // The very weights the method gives in as many cycles.
        environment::TrainingRun run = environment::startTraining(*untrained, c.expected);
        // Seven cycles match --max-cycles above. The 10.0 is the tolerance train works with when
        // none is given, as the "within 10.00 %" of its report shows.
        for (int cycle = 0; cycle < 7; ++cycle) environment::trainCycle(run, 10.0);
        const std::optional<use::NetworkFile> trained = use::readNetworkFile("XOR.NET");
        ASSERT_TRUE(trained);
        // The comparison is exact, so it also requires that weights survive being written to the
        // file and read back without losing digits. The size in the message tells the default row,
        // 0, from a row with a method named, 2.
        EXPECT_EQ(trained->middleWeight, run.network.middleWeight) << c.method.size();
        EXPECT_EQ(trained->outputWeight, run.network.outputWeight) << c.method.size();
    }
}

// Ten cycles are chosen so that the last cycle is also one of the reported ones. That gives 4
// progress lines and 3 closing lines, 7 in all; a report that repeated the final state would give
// 8.
TEST_F(CommandLines, TrainReportsAPlainLineAtCycles1And2And5And10AndSaysWhyItStopped) {
    std::ostringstream ignored;
    ASSERT_EQ(environment::runCreateCommand(made("XOR"), ignored, ignored), 0);
    std::ostringstream out, err;
    ASSERT_EQ(train({"XOR", "--target", "0", "--max-cycles", "10"}, out, err), 2) << err.str();
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // The line of cycle 10 is the last state too: written once.
    ASSERT_EQ(lines.size(), 7u) << out.str();
    const char* cycles[] = {"cycle 1: ", "cycle 2: ", "cycle 5: ", "cycle 10: "};
    // rfind with position 0 can match only at the start of the line, so a result of 0 means the
    // line begins with that text.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(lines[k].rfind(cycles[k], 0), 0u) << lines[k];
    EXPECT_NE(lines[0].find("average error "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(", largest "), std::string::npos) << lines[0];
    // The leading space leaves the count itself open, since it depends on the random starting
    // weights: the text matches for 0 of 4 as well as for 3 of 4.
    EXPECT_NE(lines[0].find(" of 4 records within 10.00 %, "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[3].substr(lines[3].size() - 2), " s") << lines[3];
    EXPECT_EQ(lines[4],
              "XOR.NET saved after cycle 10. Stopped at the limit of cycles before the target.");
    // Position 1 means that exactly one character, the count, stands before this text. With 4
    // records the count always has one digit.
    EXPECT_EQ(lines[5].find(" of 4 records within 10.00 %."), 1u) << lines[5];
    // This line needs at least one record still outside 10 percent after 10 cycles, so a much
    // higher cycle limit could take it away.
    EXPECT_EQ(lines[6].rfind("Not within: worksheet rows ", 0), 0u) << lines[6];
}

TEST_F(CommandLines, TrainOnATerminalRewritesOneProgressLine) {
    std::ostringstream ignored;
    ASSERT_EQ(environment::runCreateCommand(made("XOR"), ignored, ignored), 0);
    std::ostringstream out, err;
    ASSERT_EQ(environment::runTrainCommand({"XOR", "--target", "0", "--max-cycles", "50"}, out, err,
                                           true),
              2)
        << err.str();
    const std::string text = out.str();
    // Takes everything before the first line break, which covers all the redrawn states because
    // they are separated by carriage returns alone.
    const std::string progress = text.substr(0, text.find('\n'));
    // Each state is drawn over the last from the line's start; the line ends only once, at the end.
    ASSERT_EQ(progress.rfind('\r'), progress.find("\rcycle 50: ")) << progress;
    // This is the terminal sequence that clears from the cursor to the end of the line. Without
    // it, the tail of a longer earlier state would stay visible behind a shorter one.
    EXPECT_EQ(progress.substr(progress.size() - 3), "\x1b[K");
    EXPECT_EQ(text.substr(text.find('\n') + 1).rfind("XOR.NET saved after cycle 50. ", 0), 0u)
        << text;
}

TEST_F(CommandLines, UseOnEveryKindOfWorksheet) {
    std::ostringstream ignored;
    ASSERT_EQ(environment::runCreateCommand(made("XOR"), ignored, ignored), 0);
    ASSERT_EQ(train({"XOR", "--tolerance", "5"}, ignored, ignored), 0);
    for (const char* kind : {"K1.WK1", "SYM.WRK", "SYM1.WR1"})
        sheet({kind, "TRAINDATA=train.csv", "TESTDATA=questions.csv", "RESULTS=4x1"});
    // newsheet refuses to make it: TESTDATA A1..B4, RESULTS D1..D3.
    std::vector<testkit::SheetCell> cells;
    for (std::uint16_t row = 0; row < 4; ++row)
        for (std::uint16_t column = 0; column < 2; ++column)
            cells.push_back(testkit::numberCell(column, row, (row + column) % 2));
    // Each range is given as first column, first row, last column, last row, counted from 0. So
    // {0, 0, 1, 3} is A1..B4 with 4 records and {3, 0, 3, 2} is D1..D3 with 3, the "4 and 3" of
    // the expected message.
    ASSERT_TRUE(testkit::saveWorksheet(
        "SHORT.WKS",
        testkit::worksheetBytes(worksheet::WorksheetKind::Wks,
                                {{"TESTDATA", {0, 0, 1, 3}}, {"RESULTS", {3, 0, 3, 2}}}, cells)));
    // Each of these sheets breaks one rule and keeps the others, so that its row meets the message
    // meant for it: WIDE has 3 input fields instead of 2 but 4 records in both ranges, TWO has 2
    // output fields instead of 1, and NOTEST lacks TESTDATA.
    sheet({"WIDE.WKS", "TESTDATA=train.csv", "RESULTS=4x1"});
    sheet({"TWO.WKS", "TESTDATA=questions.csv", "RESULTS=4x2"});
    sheet({"NOTEST.WKS", "RESULTS=4x1"});
    // Only out is made. The row that writes to nofolder depends on that folder being absent, as
    // use doesn't create it.
    fs::create_directory("out");
    const testkit::Bytes source = testkit::fileBytes("XOR.WKS");
    using use::runUseCommand;
    // Without --output the answers go to results with the extension of the worksheet's kind, in
    // lower case. A name given without an extension, such as plain, gets .WKS in capitals from the
    // source sheet, so the two spellings in the table are both intended.
    run({
        {runUseCommand, {"XOR", "XOR"}, 0, "", {"results.wks"}},
        {runUseCommand, {"XOR.NET", "K1"}, 0, "", {"results.wk1"}},
        {runUseCommand, {"XOR", "SYM.WRK"}, 0, "", {"results.wrk"}},
        {runUseCommand, {"XOR", "sym1"}, 0, "", {"results.wr1"}},
        {runUseCommand, {"XOR", "XOR", "--output", "out/answers.wks"}, 0, "", {"out/answers.wks"}},
        {runUseCommand, {"XOR", "XOR", "--output", "plain"}, 0, "", {"plain.WKS"}},
        {runUseCommand,
         {"XOR", "XOR", "--output", "XOR.WKS"},
         1,
         "use: XOR.WKS: source and destination have same name."},
        {runUseCommand,
         {"XOR", "XOR", "--output", "nofolder/a.wks"},
         1,
         "use: nofolder/a.wks: cannot create. No such file or directory."},
        {runUseCommand,
         {"NONE", "XOR"},
         1,
         "use: NONE.NET file not found.  You must CREATE it first."},
        {runUseCommand,
         {"XOR", "NONE"},
         1,
         "use: NONE: no such worksheet (.WKS, .WK1, .WRK or .WR1)."},
        {runUseCommand,
         {"XOR", "SHORT"},
         1,
         "use: SHORT.WKS: TESTDATA and RESULTS ranges have different numbers of records (4 and "
         "3)."},
        {runUseCommand,
         {"XOR", "WIDE"},
         1,
         "use: WIDE.WKS: TESTDATA range has wrong number of input fields (3 for XOR.NET's 2)."},
        {runUseCommand,
         {"XOR", "TWO"},
         1,
         "use: TWO.WKS: RESULTS range has wrong number of output fields (2 for XOR.NET's 1)."},
        {runUseCommand,
         {"XOR", "NOTEST"},
         1,
         "use: NOTEST.WKS: The range TESTDATA was not found in the file NOTEST.WKS."},
        {runUseCommand,
         {"XOR"},
         1,
         "use: a network file and a worksheet are needed (try 'use --help')."},
        {runUseCommand, {"XOR", "XOR", "XOR"}, 1, "use: two files only, not 'XOR'."},
        {runUseCommand, {"--help"}, 0, ""},
    });
    // Checked after the whole table, so it covers the successful runs as well as the one that
    // named the source as its own destination. firstDifference gives -1 when the bytes are equal.
    EXPECT_EQ(testkit::firstDifference(testkit::fileBytes("XOR.WKS"), source), -1);
    // The answers pass to the worksheet through a file of the program's own, not left here.
    for (const std::string& name : testkit::filesIn("."))
        EXPECT_NE(fs::path(name).extension(), ".tva") << name;
}

TEST_F(CommandLines, AReportThatCannotBeWrittenIsAnError) {
    std::ostringstream ignored;
    ASSERT_EQ(environment::runCreateCommand(made("XOR"), ignored, ignored), 0);
    // Every command here has valid arguments and would otherwise do its work, so the lost report
    // alone has to turn the status into 1. The messages carry their own line break, because this
    // loop compares them directly and not through run.
    const struct {
        Program program;
        std::vector<std::string> arguments;
        const char* err;
    } cases[] = {
        {environment::runCreateCommand, made("NEW"),
         "create: standard output cannot be written.\n"},
        {train, {"XOR", "--max-cycles", "1"}, "train: standard output cannot be written.\n"},
        {use::runUseCommand, {"XOR", "XOR"}, "use: standard output cannot be written.\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream full, err;
        full.setstate(std::ios::badbit);  // as standard output on a full disk
        EXPECT_EQ(c.program(c.arguments, full, err), 1) << c.err;
        EXPECT_EQ(err.str(), c.err);
    }
}

// The answers go to the merge in memory: no file is written but the destination, and nothing goes
// to the shared temporary folder, where another user could read or block it.
TEST_F(CommandLines, UseWritesNoFileButItsDestination) {
    fs::create_directory("out");
    std::ostringstream ignored;
    ASSERT_EQ(environment::runCreateCommand(made("XOR"), ignored, ignored), 0);
    ASSERT_EQ(train({"XOR", "--tolerance", "5"}, ignored, ignored), 0);
    const char* before = std::getenv("TMPDIR");
    // The value is copied before setenv, which may invalidate the pointer getenv returned.
    // Afterwards before serves only to tell a variable that was set from one that was not, since
    // those need different ways of restoring.
    const std::string kept = before ? before : "";
    ::setenv("TMPDIR", (fs::current_path() / "no-such-folder").c_str(), 1);
    // TMPDIR now names a folder that doesn't exist, so an attempt to make a file there would fail
    // and show in the status. run uses EXPECT and returns even then, which lets the lines below
    // put the variable back for later tests.
    run({{use::runUseCommand, {"XOR", "XOR", "--output", "out/a.wks"}, 0, "", {"out/a.wks"}}});
    if (before)
        ::setenv("TMPDIR", kept.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    // Compares the full listing, so a leftover temporary beside a.wks fails the test too.
    EXPECT_EQ(testkit::filesIn("out"), std::vector<std::string>{"a.wks"});
}

// use reads the worksheet twice (its ranges, then the merge): a worksheet another program is
// rewriting is read once that one is done, or refused.
TEST_F(CommandLines, UseWaitsForAnotherWriterOfTheWorksheetOrRefuses) {
    using namespace std::chrono_literals;
    std::ostringstream ignored;
    ASSERT_EQ(environment::runCreateCommand(made("XOR"), ignored, ignored), 0);
    ASSERT_EQ(train({"XOR", "--tolerance", "5"}, ignored, ignored), 0);
    // Differs from XOR.WKS in its number of records, 3 instead of 4. If use took the ranges from
    // one version and merged into the other, the answers couldn't equal those made from THREE.WKS
    // alone.
    sheet({"THREE.WKS", "TESTDATA=three.csv", "RESULTS=3x1"});
    const std::string three = testkit::fileText("THREE.WKS");
    {
        const testkit::LockHolder other("XOR.WKS", 1500ms);
        run({{use::runUseCommand,
              {"XOR", "XOR"},
              1,
              "use: XOR.WKS is held by another program writing it."}});
    }
    EXPECT_FALSE(fs::exists("results.wks"));
    {
        // The other leaves a worksheet of three records: both readings are of it.
        const testkit::LockHolder other("XOR.WKS", 200ms, three);
        run({{use::runUseCommand, {"XOR", "XOR"}, 0, "", {"results.wks"}}});
    }
    // Kept before the next line runs, because that run writes to results.wks as well.
    const std::string answered = testkit::fileText("results.wks");
    ASSERT_EQ(use::runUseCommand({"XOR", "THREE"}, ignored, ignored), 0);
    EXPECT_EQ(answered, testkit::fileText("results.wks")) << "the other's worksheet answered";
}

// use killed at random moments: the answers file written before the last one or the whole new
// one, and nothing beside it once the next use has run in the folder.
TEST_F(CommandLines, UseKilledLeavesTheOldAnswersOrTheWholeNewOnes) {
    std::ostringstream ignored;
    ASSERT_EQ(environment::runCreateCommand(made("XOR"), ignored, ignored), 0);
    std::string rows[2];
    // The two files hold the same rows shifted by one: a.csv begins 0,1 then 1,1, and b.csv begins
    // 1,1 then 0,1. Every record therefore differs between them, and a file put together from both
    // would match neither complete version.
    for (int k = 0; k < 2; ++k)
        for (int r = 0; r < 2000; ++r) rows[k] += std::to_string((r + k) % 2) + ",1\n";
    std::ofstream("a.csv") << rows[0];
    std::ofstream("b.csv") << rows[1];
    sheet({"A.WK1", "TESTDATA=a.csv", "RESULTS=2000x1"});
    sheet({"B.WK1", "TESTDATA=b.csv", "RESULTS=2000x1"});
    // Even rounds answer A and odd rounds B, both into R.WK1, so consecutive rounds replace the
    // file with different content and a kill falls between two versions that can be told apart.
    auto answer = [](long round) {
        std::ostringstream out, err;
        return use::runUseCommand({"XOR", round % 2 == 0 ? "A" : "B", "--output", "R.WK1"}, out,
                                  err) == 0;
    };
    ASSERT_TRUE(answer(0));
    const std::string first = testkit::fileText("R.WK1");
    ASSERT_TRUE(answer(1));
    const std::string second = testkit::fileText("R.WK1");
    // Taken once both versions have been written, so the listing already includes R.WK1 and any
    // other name found later was left by a killed run.
    const std::vector<std::string> expected = testkit::filesIn(".");
    int temporariesLeft = 0;
    const int killed = testkit::killWhileWriting(
        answer,
        [&](int run) {
            const std::string left = testkit::fileText("R.WK1");
            // Either version is accepted, since a kill may come before or after the new file takes
            // the old one's place. An empty, cut or mixed file equals neither.
            ASSERT_TRUE(left == first || left == second) << "run " << run;
            std::vector<std::string> others;
            for (const std::string& name : testkit::filesIn("."))
                if (std::find(expected.begin(), expected.end(), name) == expected.end())
                    others.push_back(name);
            // A killed run may leave files behind, but only under names that filelib recognises as
            // its temporaries; any other name is a failure.
            for (const std::string& name : others)
                ASSERT_TRUE(filelib::isTemporaryName(name)) << "run " << run << " left " << name;
            if (others.empty()) return;
            ++temporariesLeft;
            // One ordinary run in the same folder has to clear what the killed one left. It also
            // rewrites R.WK1, with either version depending on whether run is even or odd, and the
            // next check accepts both.
            ASSERT_TRUE(answer(run));
            ASSERT_EQ(testkit::filesIn("."), expected) << "run " << run;
        },
        100, 20000);
    EXPECT_EQ(killed, 100);
    // The number is recorded and not asserted, because whether a kill lands while a temporary
    // exists is a matter of timing.
    RecordProperty("temporaries_left_by_a_kill", temporariesLeft);
}

// A full disk while the worksheet is written is said against the worksheet written, with why.
TEST_F(CommandLines, UseOnAFullDiskNamesTheFileItCouldNotWrite) {
    std::ostringstream ignored;
    ASSERT_EQ(environment::runCreateCommand(made("XOR"), ignored, ignored), 0);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error instead, and that error is the "File too
    // large" expected below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without special rights.
    small.rlim_cur = 300;  // the answers fit, the worksheet does not
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) GTEST_SKIP() << "no limit on file sizes here";
    std::ostringstream out, err;
    // The status is kept and the limit lifted before anything is checked, since the limit holds
    // for the whole process and would also cut short a file the test framework writes.
    const int status = use::runUseCommand({"XOR", "XOR"}, out, err);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "use: results.wks: cannot write. File too large.\n");
    // The part written before the limit was reached must be gone too, or it could be taken for a
    // finished worksheet.
    EXPECT_FALSE(fs::exists("results.wks"));
}

TEST_F(CommandLines, UseWritesTheFileTheFullScreenUseWrites) {
    if (console::findProgram("putrange").empty() || console::findProgram("getrange").empty())
        GTEST_SKIP() << "getrange or putrange is not built";
    std::ostringstream ignored;
    ASSERT_EQ(environment::runCreateCommand(made("XOR"), ignored, ignored), 0);
    ASSERT_EQ(train({"XOR", "--tolerance", "5"}, ignored, ignored), 0);
    std::ostringstream err;
    // Writes to line.wks because the full-screen run below uses results.wks, and both files are
    // needed for the comparison.
    ASSERT_EQ(use::runUseCommand({"XOR", "XOR", "--output", "line.wks"}, ignored, err), 0)
        << err.str();
    // The string is the keys pressed: the network's name and the worksheet's name, each ended by
    // Enter, then x. The names come in the same order as on the command line.
    ASSERT_TRUE(environment_test::useOnTheScreen("XOR\rXOR\rx"));
    ASSERT_TRUE(fs::exists("results.wks"));
    EXPECT_EQ(
        testkit::firstDifference(testkit::fileBytes("line.wks"), testkit::fileBytes("results.wks")),
        -1);
}

}  // namespace
