// A data set from its CSV file to a score: newsheet --from, create --seed, train with its learning
// curve, use --score and getrange's class column; and what use says of test cells it cannot take
// or has to clamp, and of outputs it must not write.
#include "environment/create/create_command.h"
#include "environment/getrange/getrange_run.h"
#include "environment/newsheet/newsheet_run.h"
#include "environment/train/train_command.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"
#include "use_command/use_command.h"
#include "worksheet/range_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

using testkit::filesIn;
using testkit::fileText;
using testkit::writeFile;

// Keeps what a command returned together with both of its streams as text, so that a test can
// check the report and the messages apart and quote either one when a status is wrong.
struct Outcome {
    int status;
    std::string out, err;
};

using Program = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

Outcome runOf(Program program, const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = program(arguments, out, err);
    return {status, out.str(), err.str()};
}

int train(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    return environment::runTrainCommand(arguments, out, err, false);
}

// Builds the argument array runGetrange takes, with the program's name in front. The pointers
// refer to the strings in arguments, which outlive the call, so nothing is copied.
int getrange(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::vector<const char*> argv = {"getrange"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return environment::runGetrange(int(argv.size()), argv.data(), out, err);
}

// Two measures that tell three kinds apart at a glance, the kind last under a heading.
const char kKinds[] =
    "size,weight,kind\n"
    "1,1,small\n1.2,1.1,small\n0.9,1.3,small\n1.1,0.8,small\n1.3,1.2,small\n"
    "5,5,middle\n5.2,4.9,middle\n4.8,5.1,middle\n5.1,5.3,middle\n4.9,4.7,middle\n"
    "9,9,large\n9.2,8.8,large\n8.9,9.1,large\n9.1,9.3,large\n8.8,8.9,large\n";

class DataSet : public ::testing::Test {
protected:
    const testkit::InScratchFolder folder_{"data-set"};
};

// Each command needs the file the one before it wrote, so the statuses are checked with ASSERT:
// after a failure the later steps would only report missing files. The exact texts below depend on
// the seeds 2 and 3 and on the rows of kKinds, and a change to any of these means working them out
// again.
TEST_F(DataSet, FromItsCsvFileToAScoreInFiveCommands) {
    writeFile("kinds.csv", kKinds);
    // A third of the 15 records, 5, go to the test and 10 stay for training. The split doesn't
    // take equally from each class: the report below counts 2 small, 2 middle and 1 large.
    const Outcome sheet =
        runOf(environment::runNewsheet, {"K.WK1", "--from", "kinds.csv", "--header", "--classes",
                                         "kind", "--test", "1/3", "--seed", "2"});
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    const Outcome made =
        runOf(environment::runCreateCommand, {"K", "--from", "K.WK1", "--seed", "3"});
    ASSERT_EQ(made.status, 0) << made.err;
    const Outcome trained =
        runOf(train, {"K", "--max-cycles", "20000", "--history", "h.csv", "--plot", "h.svg"});
    ASSERT_EQ(trained.status, 0) << trained.out << trained.err;
    const Outcome used = runOf(use::runUseCommand, {"K", "K.WK1", "--score"});
    ASSERT_EQ(used.status, 0) << used.err;
    // 8.8 is the smallest size of a large one, and none of them trained.
    EXPECT_EQ(used.err,
              "use: K.WK1: 1 record has an input outside the range K.NET was trained on, answered "
              "as at the nearest end of it: worksheet row 13.\n");
    // The rows of the table are the true classes and the columns the answers. All 5 records lie on
    // the diagonal, 2 + 2 + 1, which gives the accuracy of 1.
    EXPECT_EQ(used.out,
              "Answers stored in results.wk1.\n"
              "Records by class: small 2, middle 2, large 1.\n"
              "accuracy 1 (5 of 5)\n"
              "true \\ answered  small  middle  large\n"
              "small                2       0      0\n"
              "middle               0       2      0\n"
              "large                0       0      1\n");
    // The dash sends the records to standard output. The check for "-.tva" further down makes sure
    // it wasn't taken for a file name and given an extension.
    const Outcome answers = runOf(getrange, {"results.wk1", "RESULTS", "-"});
    ASSERT_EQ(answers.status, 0) << answers.err;
    std::istringstream lines(answers.out);
    int records = 0;
    for (std::string line; std::getline(lines, line); ++records) {
        // getline removes the line feed and leaves the carriage return, so each record has to end
        // in both. The class names compared below carry it for the same reason.
        ASSERT_EQ(line.back(), '\r');
        // Takes the field after the last comma. If there is no comma, npos + 1 wraps to 0 and the
        // whole line is compared.
        const std::string kind = line.substr(line.rfind(',') + 1);
        EXPECT_TRUE(kind == "small\r" || kind == "middle\r" || kind == "large\r") << line;
    }
    EXPECT_EQ(records, 5);
    EXPECT_FALSE(std::filesystem::exists("-.tva"));

    // The same seeds, the same worksheet and network.
    const std::string worksheet = fileText("K.WK1");
    ASSERT_EQ(
        runOf(environment::runNewsheet, {"--overwrite", "K.WK1", "--from", "kinds.csv", "--header",
                                         "--classes", "kind", "--test", "1/3", "--seed", "2"})
            .status,
        0);
    EXPECT_EQ(fileText("K.WK1"), worksheet);
    ASSERT_EQ(runOf(environment::runCreateCommand,
                    {"K2", "--from", "K.WK1", "--seed", "3", "--overwrite"})
                  .status,
              0);
    ASSERT_EQ(runOf(environment::runCreateCommand,
                    {"K3", "--from", "K.WK1", "--seed", "3", "--overwrite"})
                  .status,
              0);
    // Drops the first line, which differs between networks of different names, and compares
    // everything after it.
    const auto body = [](const char* file) {
        const std::string text = fileText(file);
        return text.substr(text.find('\n'));
    };
    EXPECT_EQ(body("K2.NET"), body("K3.NET"));

    // The learning curve: a line per cycle under its heading, and a plot with its axes named.
    const std::string history = fileText("h.csv");
    // The text expected after the heading starts with "1,", so the first row is cycle 1 and there
    // is none for the state before training.
    EXPECT_EQ(history.rfind("cycle,average error,largest error,records within tolerance,seconds"
                            "\r\n1,",
                            0),
              0u)
        << history.substr(0, 200);
    // 18 is the length of "saved after cycle ", so the text starts at the number, and stol stops
    // at the first character that isn't a digit. A run that stopped after cycle 120 would need 121
    // lines in the history, the heading and one for each cycle.
    const std::string cycles = trained.out.substr(trained.out.find("saved after cycle ") + 18);
    EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), std::stol(cycles) + 1);
    const std::string plot = fileText("h.svg");
    EXPECT_NE(plot.find(">cycle</text>"), std::string::npos);
    EXPECT_NE(plot.find("(log scale)</text>"), std::string::npos);
    EXPECT_NE(plot.find("<polyline"), std::string::npos);
}

// Without ANSWERS there is nothing to score against; numbers are scored by their errors.
TEST_F(DataSet, ScoresNumbersByTheirErrorsAndNothingWithoutAnswers) {
    writeFile("train.csv", "0,0,0\n0,1,1\n1,0,1\n1,1,0\n");
    writeFile("questions.csv", "1,1\n0,1\n");
    writeFile("known.csv", "0\n1\n");
    ASSERT_EQ(runOf(environment::runNewsheet,
                    {"X.WKS", "TRAINDATA=train.csv", "TESTDATA=questions.csv", "RESULTS=2x1"})
                  .status,
              0);
    // Y.WKS has the same ranges as X.WKS and ANSWERS besides, so the refusal of the first and the
    // score of the second come down to that one range.
    ASSERT_EQ(
        runOf(environment::runNewsheet, {"Y.WKS", "TRAINDATA=train.csv", "TESTDATA=questions.csv",
                                         "RESULTS=2x1", "ANSWERS=known.csv"})
            .status,
        0);
    ASSERT_EQ(runOf(environment::runCreateCommand, {"X", "--from", "X.WKS", "--seed", "1"}).status,
              0);
    // The output is named so that its absence can be checked: the missing range has to be noticed
    // before the answers are stored.
    const Outcome none = runOf(use::runUseCommand, {"X", "X.WKS", "--score", "--output", "a.wks"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "use: X.WKS: The range ANSWERS was not found in the file X.WKS.\n");
    EXPECT_FALSE(std::filesystem::exists("a.wks"));
    const Outcome scored = runOf(use::runUseCommand, {"X", "Y.WKS", "--score"});
    ASSERT_EQ(scored.status, 0) << scored.err;
    // The network was created but not trained, so the sizes of the errors mean nothing here and
    // only the wording around them is checked.
    EXPECT_EQ(scored.out.rfind("Answers stored in results.wks.\noutput 1: mean absolute error ", 0),
              0u)
        << scored.out;
    EXPECT_NE(scored.out.find(", largest "), std::string::npos) << scored.out;
}

// XOR.NET is created and not trained, which is enough for these tests: the range of each input, 0
// to 1, is already known from TRAINDATA when the network is created.
class UseSays : public ::testing::Test {
protected:
    const testkit::InScratchFolder folder_{"use-says"};
    void SetUp() override {
        writeFile("train.csv", "0,0,0\n0,1,1\n1,0,1\n1,1,0\n");
        writeFile("questions.csv", "1,1\n0,1\n0,0\n1,0\n");
        ASSERT_EQ(runOf(environment::runNewsheet,
                        {"XOR.WKS", "TRAINDATA=train.csv", "TESTDATA=questions.csv", "RESULTS=4x1"})
                      .status,
                  0);
        ASSERT_EQ(runOf(environment::runCreateCommand,
                        {"XOR", "--from", "XOR.WKS", "--inputs", "2", "--outputs", "1"})
                      .status,
                  0);
    }
};

TEST_F(UseSays, AnOutputOfAnotherKindIsRefusedWithNothingWritten) {
    // The source is a .WKS sheet, so the other worksheet kinds are refused just as plain text
    // files are, in capitals or small letters. The two runs after the loop show what is accepted:
    // .wks in small letters, and a name without an extension.
    const char* outputs[] = {"ANS.WK1", "ANS.WRK", "ans.wr1", "ans.csv", "ans.txt", "ans.tva"};
    const std::vector<std::string> before = filesIn(".");
    for (const char* output : outputs) {
        const Outcome run = runOf(use::runUseCommand, {"XOR", "XOR.WKS", "--output", output});
        EXPECT_EQ(run.status, 1) << output;
        EXPECT_EQ(run.err, "use: the output " + std::string(output) +
                               " must be a .WKS worksheet, as XOR.WKS is.\n");
        // Comparing the whole folder catches a temporary or a renamed output as well as a file
        // under the name that was refused.
        EXPECT_EQ(filesIn("."), before) << output;
    }
    EXPECT_EQ(runOf(use::runUseCommand, {"XOR", "XOR.WKS", "--output", "ans.wks"}).status, 0);
    EXPECT_EQ(runOf(use::runUseCommand, {"XOR", "XOR.WKS", "--output", "plain"}).status, 0);
    EXPECT_TRUE(std::filesystem::exists("plain.WKS"));
}

// In the second case records 2 and 4 are out of range, -3 below and 7 above, and they stand in
// rows 4 and 6. In the third, 7 of 8 records are out, but the message lists five rows and then
// dots. Clamping is a warning, so the status stays 0.
TEST_F(UseSays, WhichRecordsItClampedByTheirWorksheetRows) {
    const struct {
        const char* questions;
        const char* err;
    } cases[] = {
        {"0,1\n1,0\n", ""},
        {"0,1\n-3,0\n1,1\n0,7\n",
         "use: Q.WKS: 2 records have an input outside the range XOR.NET "
         "was trained on, answered as at the nearest end of it: "
         "worksheet rows 4, 6.\n"},
        {"2,2\n2,2\n2,2\n2,2\n2,2\n2,2\n0,0\n2,2\n",
         "use: Q.WKS: 7 records have an input outside the range XOR.NET was trained on, "
         "answered as at the nearest end of it: worksheet rows 3, 4, 5, 6, 7, ....\n"},
        {"0,0\n0,1.5\n",
         "use: Q.WKS: 1 record has an input outside the range XOR.NET was trained "
         "on, answered as at the nearest end of it: worksheet row 4.\n"},
    };
    for (const auto& c : cases) {
        writeFile("q.csv", c.questions);
        // Every line of the questions ends in a line feed, so counting those gives the number of
        // records. RESULTS has to have as many rows, or the sheet would be refused for its sizes
        // before its cells mattered.
        const std::string rows =
            std::to_string(std::count(c.questions, c.questions + std::strlen(c.questions), '\n'));
        // TESTDATA from A3: its worksheet rows are two more than its records.
        ASSERT_EQ(runOf(environment::runNewsheet, {"--overwrite", "Q.WKS", "NOTE=1x1",
                                                   "TESTDATA=q.csv", "RESULTS=" + rows + "x1"})
                      .status,
                  0);
        // Each round writes results.wks again without being given --overwrite, which use doesn't
        // ask for, unlike create.
        const Outcome run = runOf(use::runUseCommand, {"XOR", "Q.WKS"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.err) << c.questions;
    }
}

// Record n stands in row n + 2, so record 2, field 2 is B4 and record 3, field 1 is A5. The cases
// cover a text, an empty cell and NA, and all three get the same message.
TEST_F(UseSays, TheCellItCannotTakeByRowAndColumn) {
    const struct {
        const char* questions;
        const char* err;
    } cases[] = {
        {"0,1\n1,\"x\"\n",
         "use: Q.WKS: TESTDATA cell B4 (record 2, field 2) holds no number "
         "(a label, an empty cell, NA or ERR).\n"},
        {"0,1\n1,1\n,0\n",
         "use: Q.WKS: TESTDATA cell A5 (record 3, field 1) holds no number "
         "(a label, an empty cell, NA or ERR).\n"},
        {"NA,1\n",
         "use: Q.WKS: TESTDATA cell A3 (record 1, field 1) holds no number "
         "(a label, an empty cell, NA or ERR).\n"},
    };
    for (const auto& c : cases) {
        writeFile("q.csv", c.questions);
        const std::string rows =
            std::to_string(std::count(c.questions, c.questions + std::strlen(c.questions), '\n'));
        // TESTDATA from A3.
        ASSERT_EQ(runOf(environment::runNewsheet, {"--overwrite", "--labels", "Q.WKS", "NOTE=1x1",
                                                   "TESTDATA=q.csv", "RESULTS=" + rows + "x1"})
                      .status,
                  0);
        const Outcome run = runOf(use::runUseCommand, {"XOR", "Q.WKS", "--output", "out.wks"});
        // Unlike an input out of range, which is clamped and answered, a cell without a number
        // stops the command, and the named output must not exist afterwards.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err) << c.questions;
        EXPECT_FALSE(std::filesystem::exists("out.wks"));
    }
}

}  // namespace
