/*
 * Runs use::runUse() against a headless console: a test queues keys, lets the pass work on files
 * in a scratch folder, then reads the message box back from the screen. Shell scripts stand in for
 * getrange and putrange and merely copy files, so the range data is text the test has written; the
 * last test links the built programs instead. A pass ends in one of two ways here. Either the keys
 * run out while the box waits, which surfaces as headless::ScriptEnded, or a further key closes
 * the box and the hand-over to center fails with EXIT_FAILURE. Console state outlives a pass, so a
 * test that runs several resets it in between.
 */
#include "use/use_run.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "testkit/files.h"
#include "testkit/lock_holder.h"
#include "testkit/scratch_folder.h"
#ifdef ORVALE_HAS_WORKSHEET_BUILDER
#include "testkit/worksheet_builder.h"
#endif

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
namespace headless = console::headless;

using testkit::fileText;
using testkit::writeFile;
using testkit::writeScript;

// I = 2, H = 1, O = 1, no stored records. Inputs range over [0, 10] and [0, 100], the output over
// [-10, 40]. The middle weights count as 2000, -1000 and 0 (20,009,999 and -10,009,999 are cut
// toward zero; 9,999 is below one unit), the output weights as 4000 and -2000.
const std::string kNetwork =
    "\"worked example\"\r\n0,2,1,1\r\n0\r\n0,0,0\r\n0,0,0\r\n0,10,0,100\r\n-10,40\r\n"
    "20009999,-10009999,9999\r\n40000000,-20000000\r\n";

// Record 1 (5, 100) scales to (5000, 10000): middle sum 0 -> 5000; output sum
//   4000 x 5000 - 2000 x 10000 = 0 -> 5000 -> 5000 x 50 / 10000 - 10 = 15.
// Record 2 (-3, 25) is clamped to (0, 25) -> (0, 2500): middle sum -2,500,000 -> 4378.23 -> 4378;
//   output sum 4000 x 4378 - 20,000,000 = -2,488,000 -> 4381.19 -> 4381 -> 11.905.
// Record 3 (20, 150) is clamped to (10, 100) -> (10000, 10000): middle sum 10,000,000 -> 7310.59
//   -> 7311; output sum 9,244,000 -> 7159.38 -> 7159 -> 25.795.
const std::string kTestData = "3,2\r\n5,100\r\n-3,25\r\n20,150\r\n";
// Range data opens with the record count and the field count: 3 records of 1 output here, against
// 3 records of 2 inputs in kTestData.
const std::string kResults = "3,1\r\n15\r\n11.905\r\n25.795\r\n";

// getrange WORKSHEET RANGE BASE and putrange SOURCE RANGE DATA DESTINATION as the run sees them:
// the range data of RANGE is taken from RANGE.src; the new worksheet is a copy of the data.
const std::string kFakeGetrange = "[ -f \"$2.src\" ] && cp \"$2.src\" \"$3.tva\"\nexit 0\n";
// With the marker file putrange.fails present the script copies nothing yet still exits with 0, so
// the missing results.wks is the sole sign of the failure.
const std::string kFakePutrange = "[ -f putrange.fails ] || cp \"$3\" \"$4\"\nexit 0\n";

// folder_ is constructed with the fixture, before SetUp, and destroyed after the test body, so the
// relative file names in the tests are used while it stands.
class UseRunTest : public testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        headless::setIdleLimit(1.0);
    }

    // The fake tools and the worked example, all present.
    void standardFiles() {
        // The run looks the tools up as "getrange" and "putrange", so the scripts carry those
        // names without an extension.
        writeScript("getrange", kFakeGetrange);
        writeScript("putrange", kFakePutrange);
        writeFile("NET.NET", kNetwork);
        writeFile("SHEET.WKS", "a worksheet");
        // The fake getrange turns testdata.src into testdata.tva. Removing a .src file is
        // therefore how a test plays a worksheet that lacks the range.
        writeFile("testdata.src", kTestData);
        // Three records of one empty field: the run takes just the two counts from the RESULTS
        // range, so the cells may stay blank.
        writeFile("results.src", "3,1\r\n\r\n\r\n\r\n");
    }

    // Runs the pass with the keys and returns the message box's text lines (rows 13 and 14) while
    // it waits for its key.
    std::string messageShown(const std::string& keys) {
        // The keys must stop short of the message box. One more would close it, the pass would go
        // on to the hand-over and nothing would be thrown. ScriptEnded also has to get past
        // runUse's catch of std::exception, or the success message would be replaced by the
        // guard's.
        headless::pushKeys(keys);
        EXPECT_THROW(use::runUse(), headless::ScriptEnded);
        return boxText();
    }

    static std::string boxText() {
        std::string text;
        for (int row : {13, 14}) {
            std::string line = headless::rowText(row);
            // The border character takes three bytes in UTF-8, hence the 3 in the cut below. For a
            // border, " OK " and a border, first is 0 and last is 7, and the 4 bytes from offset 3
            // are the text.
            std::size_t first = line.find("\u2551"), last = line.rfind("\u2551");
            if (first == std::string::npos || first == last) continue;
            line = line.substr(first + 3, last - first - 3);
            // On a row of blanks the search gives npos and everything is erased; the next search
            // then gives npos too, and npos + 1 wraps to 0, which is a valid position in the empty
            // string.
            line.erase(0, line.find_first_not_of(' '));
            line.erase(line.find_last_not_of(' ') + 1);
            // Rows are joined with one space, so a message broken over two rows compares equal to
            // the unbroken sentence, and a blank row adds nothing.
            if (!line.empty()) text += (text.empty() ? "" : " ") + line;
        }
        return text;
    }

    const testkit::InScratchFolder folder_{"use-run"};
};

// One way for the pass to fail. arrange runs after standardFiles(), so it states just the
// departure from the working example, and message is the text as boxText() joins it.
struct FailureRow {
    const char* situation;
    std::function<void()> arrange;
    std::string keys;
    std::string message;
};

// The keys end where the pass stops: none when a tool is missing, one name when the network file
// is refused, both names for later failures. One-word messages such as networkfilemistake are the
// guard texts of the step then running. The short network file loses its last 12 characters, which
// leaves "40000000" on the last line and no second output weight.
std::vector<FailureRow> failureRows() {
    return {
        {"getrange missing", [] { fs::remove("getrange"); }, "", "GETRANGE.EXE file not found."},
        {"putrange missing", [] { fs::remove("putrange"); }, "", "PUTRANGE.EXE file not found."},
        {"network file missing", [] {}, "nonet\r",
         "NONET.NET file not found.  You must CREATE it first."},
        {"empty network name", [] {}, "\r", ".NET file not found.  You must CREATE it first."},
        {"worksheet missing", [] {}, "net\rnosheet\r", "NOSHEET.WKS file not found."},
        {"first getrange cannot be started",
         [] { writeFile("getrange", "#!/nonexistent/shell\n"); }, "net\rsheet\r",
         "SHEET.WKS file not found."},
        {"second getrange cannot be started",
         [] {
             // Runs once, then leaves a getrange behind that cannot be started.
             writeScript("getrange",
                         "[ -f \"$2.src\" ] && cp \"$2.src\" \"$3.tva\"\n"
                         "printf '#!/nonexistent/shell\\n' > broken\n"
                         "chmod +x broken && mv broken getrange\n");
         },
         "net\rsheet\r", "SHEET.WKS file has no TESTDATA range."},
        {"no TESTDATA range, stale range data left",
         [] {
             // The old testdata.tva has fitting counts, so it would pass for this worksheet's data
             // if the run did not delete it before calling getrange. RESULTS.TVA is in capitals
             // because that deletion ignores case.
             fs::remove("testdata.src");
             writeFile("testdata.tva", kTestData);
             writeFile("RESULTS.TVA", "3,1\r\n\r\n\r\n\r\n");
         },
         "net\rsheet\r", "SHEET.WKS file has no TESTDATA range."},
        {"no RESULTS range, stale range data left",
         [] {
             // The leftover results.tva agrees with TESTDATA on 3 records and with the network on
             // 1 output; unless it is deleted first, the pass would run through to success.
             fs::remove("results.src");
             writeFile("results.tva", "3,1\r\n\r\n\r\n\r\n");
         },
         "net\rsheet\r", "SHEET.WKS file has no RESULTS range."},
        {"record counts differ", [] { writeFile("results.src", "2,1\r\n\r\n\r\n"); },
         "net\rsheet\r", "TESTDATA and RESULTS ranges have different numbers of records."},
        {"test fields differ from the inputs",
         [] {
             // Both files say 1 record, so the comparison of record counts lets them through to
             // the field checks: 3 fields against 2 inputs, and 2 against 1 output.
             writeFile("testdata.src", "1,3\r\n1,2,3\r\n");
             writeFile("results.src", "1,2\r\n,\r\n");  // outputs wrong too: inputs come first
         },
         "net\rsheet\r", "TESTDATA range has wrong number of input fields."},
        {"result fields differ from the outputs",
         [] { writeFile("results.src", "3,2\r\n,\r\n,\r\n,\r\n"); }, "net\rsheet\r",
         "RESULTS range has wrong number of output fields."},
        {"network file short",
         [] { writeFile("NET.NET", kNetwork.substr(0, kNetwork.size() - 12)); }, "net\rsheet\r",
         "networkfilemistake"},
        {"network head unreadable", [] { writeFile("NET.NET", "\"h\",0,x,1,1\r\n"); },
         "net\rsheet\r", "networkfilemistake"},
        {"network header longer than any text item",
         [] { writeFile("NET.NET", std::string(300, 'h') + kNetwork); }, "net\rsheet\r",
         "networkfilemistake"},
        {"network file a gigabyte of NUL bytes",
         [] {
             { std::ofstream("NET.NET", std::ios::binary); }
             // Growing the empty file makes it read as 2^30 NUL bytes; on file systems with sparse
             // files hardly any disk space is used.
             fs::resize_file("NET.NET", std::uintmax_t{1} << 30);
         },
         "net\rsheet\r", "networkfilemistake"},
        {"network file a FIFO",
         [] {
             // The regular file has to go first, since mkfifo fails on an existing name. Opening a
             // FIFO for reading normally blocks until a writer appears, and none does here, so the
             // run has to refuse it without waiting.
             fs::remove("NET.NET");
             ::mkfifo("NET.NET", 0600);
         },
         "net\r", "NET.NET file not found.  You must CREATE it first."},
        {"network file a link to an endless device",
         [] {
             // /dev/zero never reaches an end of file, so the name must be refused at the
             // existence test, before anything tries to read it through.
             fs::remove("NET.NET");
             fs::create_symlink("/dev/zero", "NET.NET");
         },
         "net\r", "NET.NET file not found.  You must CREATE it first."},
        {"worksheet a FIFO",
         [] {
             // The network file is a good one here, so the keys include the worksheet name and the
             // refusal comes from the second existence test.
             fs::remove("SHEET.WKS");
             ::mkfifo("SHEET.WKS", 0600);
         },
         "net\rsheet\r", "SHEET.WKS file not found."},
        {"test value no number",
         [] { writeFile("testdata.src", "3,2\r\n5,100\r\n\"x\",25\r\n20,150\r\n"); },
         "net\rsheet\r", "testdatamistake"},
        {"test value longer than any number",
         [] {
             // Numerically the cell is still 3; it is the 300 leading zeros that make it
             // unacceptable.
             writeFile("testdata.src",
                       "3,2\r\n5,100\r\n" + std::string(300, '0') + "3,25\r\n20,150\r\n");
         },
         "net\rsheet\r", "testdatamistake"},
        {"input range with equal ends",
         [] {
             // The second input now runs from 7 to 7, so scaling would have to divide by a width
             // of 0.
             std::string text = kNetwork;
             text.replace(text.find("0,10,0,100"), 10, "0,10,7,7");
             writeFile("NET.NET", text);
         },
         "net\rsheet\r", "testdatamistake"},
        {"sum out of 32-bit range",
         [] {
             // 2147483647 is cut to the weight 214748. Record 1, scaled to (5000, 10000), gives
             // 1,073,740,000 + 2,147,480,000 = 3,221,220,000. Each product fits in 32 bits, whose
             // signed limit is 2,147,483,647, but their sum does not.
             std::string text = kNetwork;
             text.replace(text.find("20009999,-10009999,9999"), 23, "2147483647,2147483647,0");
             writeFile("NET.NET", text);
         },
         "net\rsheet\r", "denormalizemistake"},
        {"results.wks cannot be written", [] { fs::create_directory("results.wks"); },
         "net\rsheet\r", "resultsmistake"},
        {"putrange cannot be started", [] { writeFile("putrange", "#!/nonexistent/shell\n"); },
         "net\rsheet\r", "resultsmistake"},
        {"no results.wks after putrange", [] { writeFile("putrange.fails", ""); }, "net\rsheet\r",
         "RESULTS.WKS failed...check TESTDATA and RESULTS ranges of SHEET.WKS."},
        {"the same with an eight-letter name, on two lines",
         [] {
             // The longer name makes the message 71 characters instead of 68, enough to spread it
             // over both rows that boxText() reads.
             fs::rename("SHEET.WKS", "ABCDEFGH.WKS");
             writeFile("putrange.fails", "");
         },
         "net\rabcdefgh\r",
         "RESULTS.WKS failed...check TESTDATA and RESULTS ranges of ABCDEFGH.WKS."},
    };
}

TEST_F(UseRunTest, EveryFailureShowsItsMessage) {
    for (const FailureRow& row : failureRows()) {
        SCOPED_TRACE(row.situation);
        // The rows share one scratch folder, so it is emptied for each. remove_all is needed
        // because one row leaves a directory called results.wks; for a symbolic link it removes
        // the link and not the target.
        for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
        // The previous row's pass was cut off with its box still showing, and SetUp runs once for
        // the whole loop.
        headless::reset();
        headless::setIdleLimit(1.0);
        standardFiles();
        row.arrange();
        EXPECT_EQ(messageShown(row.keys), row.message);
    }
}

TEST_F(UseRunTest, SuccessWritesTheAnswersAndHandsOver) {
    standardFiles();
    // An earlier answer file must not survive: the run empties and erases it before putrange
    // writes the new one.
    writeFile("results.wks", "an earlier result");
    EXPECT_EQ(messageShown("net\rsheet\r"),
              "Network feedforward results stored in RESULTS.WKS file.");
    EXPECT_EQ(fileText("results.tva"), kResults);
    EXPECT_EQ(fileText("results.wks"), kResults);  // the fake putrange copied the data
    EXPECT_EQ(fileText("SHEET.WKS"), "a worksheet");

    headless::reset();
    headless::setIdleLimit(1.0);
    // The first pass was cut off at its message box. Here the x closes the box, so runUse goes on
    // to the hand-over and returns.
    headless::pushKeys("net\rsheet\rx");
    testing::internal::CaptureStderr();
    EXPECT_EQ(use::runUse(), EXIT_FAILURE);  // no center here: the reason is told
    EXPECT_NE(testing::internal::GetCapturedStderr().find("center"), std::string::npos);
}

// Two USE in one folder: the one that finds the other writing the range data and the answers
// waits a moment for it, then refuses and leaves its files alone.
TEST_F(UseRunTest, AnotherUseAtWorkInTheFolderIsWaitedForOrLeftAlone) {
    using namespace std::chrono_literals;
    // The two times bracket the wait for the lock: 200 ms has to end within it and 1500 ms has to
    // outlast it. Whoever changes that wait must check both numbers.
    const struct {
        const char* what;
        std::chrono::milliseconds otherHolds;
        std::string message;
    } cases[] = {
        {"the other is done within the wait", 200ms,
         "Network feedforward results stored in RESULTS.WKS file."},
        {"the other holds on", 1500ms,
         "RESULTS.WKS is held by another program; try again when it is done."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        headless::reset();
        headless::setIdleLimit(1.0);
        standardFiles();
        writeFile("results.wks", "the other's result");
        // The name must be the one the run locks, USE.LCK, and the holder has to exist before the
        // pass starts. It is destroyed at the end of this turn of the loop.
        const testkit::LockHolder other("USE.LCK", c.otherHolds);
        EXPECT_EQ(messageShown("net\rsheet\r"), c.message);
        // In the first case the pass goes through and replaces results.wks, so its old content is
        // checked just for the refused one.
        if (c.otherHolds > 1s) {
            EXPECT_EQ(fileText("results.wks"), "the other's result");
        }
    }
}

TEST_F(UseRunTest, WorksheetNamedLikeTheAnswerFileIsKept) {
    standardFiles();
    // The file must exist: the existence test comes before the comparison with the answer file's
    // name and would otherwise report RESULTS.WKS as not found.
    writeFile("results.wks", "the user's own worksheet");
    EXPECT_EQ(messageShown("net\rresults\r"),
              "RESULTS.WKS is the answer file; give the worksheet another name.");
    EXPECT_EQ(fileText("results.wks"), "the user's own worksheet");
    EXPECT_FALSE(fs::exists("testdata.tva"));
}

TEST_F(UseRunTest, EscAtTheWorksheetPromptTouchesNoFile) {
    standardFiles();
    // Old range data is deleted after the prompts and the lock, so finding this text afterwards
    // shows that the pass never got that far.
    writeFile("results.tva", "left from before");
    // Esc in the middle of a name ends the pass without a message box, so no further key is needed
    // to reach the hand-over.
    headless::pushKeys("net\rshe\x1b");
    testing::internal::CaptureStderr();
    EXPECT_EQ(use::runUse(), EXIT_FAILURE);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("center"), std::string::npos);
    EXPECT_FALSE(fs::exists("testdata.tva"));
    EXPECT_FALSE(fs::exists("results.wks"));
    EXPECT_EQ(fileText("results.tva"), "left from before");
}

TEST_F(UseRunTest, MessageOfAFailureAlsoEndsInTheHandOver) {
    standardFiles();
    writeFile("results.src", "2,1\r\n\r\n\r\n");
    headless::pushKeys("net\rsheet\rx");
    testing::internal::CaptureStderr();
    EXPECT_EQ(use::runUse(), EXIT_FAILURE);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("center"), std::string::npos);
    // The x was used up by the message box: the failure asked for one key, no more and no fewer.
    EXPECT_EQ(headless::pendingKeys(), 0u);
}

#ifdef ORVALE_HAS_WORKSHEET_BUILDER
// The program of the suite in the build's program folder, or "" when it is not built.
fs::path builtProgram(const char* name) {
    // An empty path tells the caller to skip the test, so a build without these programs does not
    // fail it.
    fs::path path = fs::path(ORVALE_PROGRAM_FOLDER) / name;
    return fs::exists(path) ? path : fs::path();
}

// The cells of a CSV line, quotes removed.
std::vector<std::string> csvCells(const std::string& line) {
    // Starting with one empty cell makes n separating commas give n + 1 cells, and an empty line
    // one. A comma between quotes is text: "a,b",5 gives the cells a,b and 5.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            cells.emplace_back();
        else if (c != '\r')
            cells.back() += c;
    }
    return cells;
}

TEST_F(UseRunTest, WholePassWithTheRealRangeReaderAndWriter) {
    fs::path getrange = builtProgram("getrange"), putrange = builtProgram("putrange");
    if (getrange.empty() || putrange.empty()) GTEST_SKIP() << "getrange or putrange not built";
    fs::create_symlink(getrange, "getrange");
    fs::create_symlink(putrange, "putrange");
    writeFile("NET.NET", kNetwork);
    // Labels on row 1; TESTDATA A2:B4, RESULTS D2:D4 (empty until the run fills it).
    testkit::Sheet sheet;
    testkit::addStart(sheet, testkit::WorksheetKind::Wks, 3, 3);
    // Corners are column and row counted from 0: (0,1) to (1,3) is A2:B4, and (3,1) to (3,3) below
    // is D2:D4.
    testkit::addName(sheet, "TESTDATA", 0, 1, 1, 3, false);
    testkit::addName(sheet, "RESULTS", 3, 1, 3, 3, false);
    testkit::addLabel(sheet, 0xFF, 0, 0, '\'', "SIZE");
    testkit::addLabel(sheet, 0xFF, 1, 0, '\'', "WEIGHT");
    testkit::addLabel(sheet, 0xFF, 3, 0, '\'', "ANSWER");
    // The same records as kTestData, so kResults holds for this sheet as well.
    const double values[3][2] = {{5, 100}, {-3, 25}, {20, 150}};
    for (std::uint16_t row = 0; row < 3; ++row) {
        for (std::uint16_t column = 0; column < 2; ++column) {
            testkit::addNumber(sheet, 0xFF, column, static_cast<std::uint16_t>(row + 1),
                               values[row][column]);
        }
    }
    testkit::addEof(sheet);
    testkit::writeFile("sheet.wks", sheet.bytes);
    std::string original = fileText("sheet.wks");

    EXPECT_EQ(messageShown("net\rsheet\r"),
              "Network feedforward results stored in RESULTS.WKS file.");
    EXPECT_EQ(fileText("results.tva"), kResults);
    EXPECT_EQ(fileText("sheet.wks"), original);

    // popen starts a shell, so it succeeds even without wks2csv; the text is then empty and the
    // check on the number of rows fails.
    std::FILE* pipe = ::popen("wks2csv results.wks 2>/dev/null", "r");
    ASSERT_NE(pipe, nullptr);
    std::string csv;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) csv.append(buffer, n);
    ::pclose(pipe);
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) rows.push_back(csvCells(line));
    // wks2csv starts with a line of column headings.
    ASSERT_GE(rows.size(), 5u) << csv;
    // Index 0 holds the headings, so rows[1] is sheet row 1 with the labels and rows[2 + k] is
    // record k; cell 3 is column D.
    EXPECT_EQ(rows[1][3], "ANSWER") << csv;
    const char* answers[] = {"15", "11.905", "25.795"};
    for (int k = 0; k < 3; ++k) {
        ASSERT_GE(rows[2 + k].size(), 4u) << csv;
        // Compared as numbers, since the converter may write the same value with other digits.
        // Column A is checked too, to see that the copy kept the test data.
        EXPECT_DOUBLE_EQ(std::stod(rows[2 + k][3]), std::stod(answers[k])) << csv;
        EXPECT_DOUBLE_EQ(std::stod(rows[2 + k][0]), values[k][0]) << csv;
    }
}

#endif

}  // namespace
