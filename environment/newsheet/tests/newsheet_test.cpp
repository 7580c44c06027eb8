// newsheet's worksheets read back by the project's own reader, by readers nobody here wrote
// (gnumeric's ssconvert, libwps's wks2csv) and written into by PUTRANGE.
#include "environment/newsheet/csv_reader.h"
#include "environment/newsheet/range_sources.h"
#include "newsheet_outcome.h"
#include "putrange/putrange_run.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"
#include "worksheet/new_worksheet.h"
#include "worksheet/range_reading.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace environment;
using worksheet::WorksheetKind;

using testkit::fileText;
using testkit::haveTool;
using testkit::writeFile;

// Each test works in a folder of its own, by short names as a user types them.
class Newsheet : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for every test, so files made by one test are not
    // there for the next. The path member also serves as HOME for the outside tools.
    const testkit::InScratchFolder folder_{"newsheet"};
    // Taken before and after a run and compared whole, this list shows whether a refused run left
    // a destination or a partial file behind.
    static std::vector<std::string> filesHere() { return testkit::filesIn("."); }
};

// The extensions are spelled in lower, upper and mixed case on purpose, so each loop also checks
// that the kind is found whatever the case. Most loops need the extension alone; the kind is for
// the test that encodes its own expected worksheet.
const struct {
    WorksheetKind kind;
    const char* extension;
} kKinds[] = {{WorksheetKind::Wks, "wks"},
              {WorksheetKind::Wk1, "WK1"},
              {WorksheetKind::Wrk, "Wrk"},
              {WorksheetKind::Wr1, "wr1"}};

// Four rows of three columns, a heading row included. Between them they hold a comma inside
// quotes, doubled quotes, an exponent, a number without a leading zero, and empty fields at the
// start and the end of a row.
const char kCsv[] = "size,\"weight, kg\",note\r\n1,2.5,\r\n-3,1e3,\"say \"\"hi\"\"\"\r\n,.25,x\r\n";
// The first line gives the size, rows then columns, and is not data: 2,2 announces the two rows
// below it.
const char kRangeData[] = "2,2\r\n1,\"lbl\"\r\nNA,ERR\r\n";

TEST_F(Newsheet, WritesTheRangesOneBelowTheOtherInEachKind) {
    writeFile("d.csv", kCsv);
    writeFile("m.tva", kRangeData);
    for (const auto& k : kKinds) {
        const std::string sheet = std::string("sheet.") + k.extension;
        // kCsv begins with labels over columns of numbers, which newsheet refuses as an
        // unexplained heading row; --labels keeps that row as cells, so DATA has four rows and not
        // three.
        const Outcome run =
            newsheet({"--labels", sheet, "DATA=d.csv", "More=m.tva", "results=2x3"});
        ASSERT_EQ(run.status, 0) << k.extension << run.err;
        // One blank row parts the ranges. DATA fills rows 1 to 4, so MORE starts at 6 and, with
        // two rows, ends at 7; RESULTS then takes 9 and 10. Names come out in upper case however
        // they were typed.
        EXPECT_EQ(run.out, "DATA A1..C4\nMORE A6..B7\nRESULTS A9..C10\n");
        EXPECT_EQ(run.err, "");

        std::ostringstream err;
        const auto names = worksheet::readRangeNames(sheet, sheet, err);
        ASSERT_TRUE(names) << err.str();
        std::string listing;
        // The names stored in the file are laid out just as newsheet prints them, so one
        // comparison covers the names, their corners and their order.
        for (const worksheet::RangeName& name : *names)
            listing += name.name + " " + worksheet::cornersText(name.corners) + "\n";
        EXPECT_EQ(listing, run.out) << k.extension;
        // The ranges are asked for in lower case though they are stored in upper case, so the
        // lookup has to disregard case.
        const auto data = worksheet::readRange(sheet, sheet, "data", err);
        const auto more = worksheet::readRange(sheet, sheet, "more", err);
        const auto results = worksheet::readRange(sheet, sheet, "results", err);
        ASSERT_TRUE(data && more && results) << err.str();
        // Numbers come back by value and not by spelling: 1e3 as 1000 and .25 as 0.25. Labels and
        // empty fields must return exactly as they went in.
        EXPECT_EQ(
            worksheet::csvText(*data),
            "size,\"weight, kg\",note\r\n1,2.5,\r\n-3,1000,\"say \"\"hi\"\"\"\r\n,0.25,x\r\n");
        EXPECT_EQ(worksheet::rangeDataText(*more), kRangeData);
        // A range made from ROWSxCOLUMNS has its size but no contents: two rows of three empty
        // cells, hence two commas on each line.
        EXPECT_EQ(worksheet::rangeDataText(*results), "2,3\r\n,,\r\n,,\r\n");
    }
}

// What the other readers show of the sheet above: every cell in its place; NA and ERR are the
// infinities a worksheet stores for them.
TEST_F(Newsheet, OtherReadersSeeEveryCellInItsPlace) {
    // One tool is enough to run the test; each half below asks again for its own tool.
    if (!haveTool("ssconvert") && !haveTool("wks2csv"))
        GTEST_SKIP() << "neither ssconvert nor wks2csv is installed";
    writeFile("d.csv", kCsv);
    writeFile("m.tva", kRangeData);
    // HOME points into the scratch folder so that the tools keep their settings out of the user's
    // home, and the time limit ends a tool that hangs.
    const std::string env = "HOME=" + folder_.path + " timeout 120 ";
    for (const auto& k : kKinds) {
        const std::string sheet = std::string("sheet.") + k.extension;
        fs::remove(sheet);
        ASSERT_EQ(newsheet({"--labels", sheet, "DATA=d.csv", "More=m.tva", "results=2x3"}).status,
                  0);
        if (haveTool("ssconvert")) {
            // The exit status of ssconvert is not looked at, so output left from the previous kind
            // could hide a failed conversion. With the file removed first, only a fresh one can
            // match.
            fs::remove("ss.csv");
            std::system(
                (env + "ssconvert -T Gnumeric_stf:stf_csv " + sheet + " ss.csv > ss.log 2>&1")
                    .c_str());
            // Seven lines for rows 1 to 7: four of DATA, the blank row 5 and two of MORE, each
            // padded to three columns. The empty RESULTS range adds no lines.
            EXPECT_EQ(fileText("ss.csv"),
                      "size,\"weight, kg\",note\n1,2.5,\n-3,1000,\"say "
                      "\"\"hi\"\"\"\n,0.25,x\n,,\n1,lbl,\n#NUM!,#NUM!,\n")
                << k.extension << fileText("ss.log");
        }
        if (haveTool("wks2csv")) {
            std::system((env + "wks2csv -o wk.csv " + sheet + " > wk.log 2>&1").c_str());
            // wks2csv puts column titles on top, quotes every value and prints nan where ssconvert
            // prints #NUM!, so the same cells need an expected text of their own.
            EXPECT_EQ(
                fileText("wk.csv"),
                "Col1,Col2,Col3\n\"size\",\"weight, "
                "kg\",\"note\"\n\"1\",\"2.5\",\"\"\n\"-3\",\"1000\",\"say \"\"hi\"\"\"\n"
                "\"\",\"0.25\",\"x\"\n\"\",\"\",\"\"\n\"1\",\"lbl\",\"\"\n\"nan\",\"nan\",\"\"\n\n")
                << k.extension << fileText("wk.log");
        }
    }
}

TEST_F(Newsheet, PutrangeWritesIntoItsRanges) {
    writeFile("test.csv", "1,2\n3,4\n5,6\n");
    // Three rows of one column, the shape of the RESULTS range made below. The last is a label, so
    // both numbers and text are written into the empty cells.
    writeFile("answers.tva", "3,1\r\n.5\r\n-1.25\r\n\"none\"\r\n");
    for (const auto& k : kKinds) {
        const std::string sheet = std::string("in.") + k.extension,
                          out = std::string("out.") + k.extension;
        // test.csv has three records, and newsheet refuses a RESULTS range whose row count differs
        // from that of TESTDATA; 3x1 agrees with it.
        ASSERT_EQ(newsheet({sheet, "TESTDATA=test.csv", "RESULTS=3x1"}).status, 0);
        std::ostringstream screen, err;
        // The keyboard stream is empty, so PUTRANGE has to finish without an answer typed by the
        // user.
        std::istringstream keys;
        ASSERT_EQ(putrange::runPutrange({sheet, "results", "answers.tva", out}, keys, screen, err),
                  0)
            << err.str();
        // Both ranges are read from the output worksheet and not from the source: the answers must
        // have arrived, and the neighbouring TESTDATA must have come through unchanged.
        const auto test = worksheet::readRange(out, out, "testdata", err);
        const auto results = worksheet::readRange(out, out, "results", err);
        ASSERT_TRUE(test && results) << err.str();
        EXPECT_EQ(worksheet::csvText(*test), "1,2\r\n3,4\r\n5,6\r\n") << k.extension;
        // This text form writes one half as .5, without the leading zero that csvText gives its
        // numbers.
        EXPECT_EQ(worksheet::rangeDataText(*results), "3,1\r\n.5\r\n-1.25\r\n\"none\"\r\n")
            << k.extension;
    }
}

// One empty range is exactly the range writer's own new worksheet of that name and size.
TEST_F(Newsheet, OneEmptyRangeIsTheRangeWritersNewWorksheet) {
    for (const auto& k : kKinds) {
        const std::string sheet = std::string("empty.") + k.extension;
        ASSERT_EQ(newsheet({sheet, "results=7x3"}).status, 0);
        std::vector<std::uint8_t> expected;
        worksheet::ByteWriter out;
        worksheet::openMemoryWriter(out, expected);
        worksheet::RangeDataSummary summary;
        summary.rowCount = 7;
        summary.columnCount = 3;
        // The expected bytes are encoded straight into memory, and the writer is closed before
        // they are compared. The name is in upper case here because newsheet turns results into
        // RESULTS before storing it.
        ASSERT_TRUE(worksheet::encodeNewWorksheet(out, k.kind, "RESULTS", summary) &&
                    worksheet::closeWriter(out));
        // The comparison is byte for byte, so any change to what newsheet writes around a single
        // empty range shows up here, even one that a reader would not notice.
        EXPECT_EQ(fileText(sheet), std::string(expected.begin(), expected.end())) << k.extension;
    }
}

TEST_F(Newsheet, RefusesWithAMessageAndWritesNothing) {
    writeFile("good.csv", "1,2\n");
    writeFile("open.csv", "1,\"2\n");
    writeFile("stray.csv", "1,2\n3,4\"\n");
    // The two bytes C3 A9 are an accented letter in UTF-8. The message names the first of them,
    // but its position, 2:3, is where the field begins, not where the byte stands.
    writeFile("accent.csv", "1,2\n3,caf\xC3\xA9\n");
    writeFile("tab.csv", "a\tb\n");
    // One character more than the 240 a field may have.
    writeFile("long.csv", "1," + std::string(241, 'x') + "\n");
    // 256 commas make 257 empty fields, one more than a row can hold; the message points at byte
    // 257, where the extra field would begin.
    writeFile("wide.csv", std::string(256, ',') + "\n");
    writeFile("empty.csv", "\n\n");
    writeFile("bad.tva", "2,2\n1,2\n3\n");
    // The length is given because the text holds a zero byte, at which a string built from the
    // bare literal would end. All 14 bytes have to reach the file for the label to be invalid.
    writeFile("nul.tva", std::string("1,2\n5,\"ab\0cd\"\n", 14));
    writeFile("heading.csv", "x1,x2,\"y\"\n0,1,1\n1,,0\n");
    writeFile("questions.csv", "0,1\n1,1\n0,0\n1,0\n");
    writeFile("none.tva", "0,2\n");
    std::string tall;
    // One row more than the 2048 of a .wks worksheet.
    for (int i = 0; i < 2049; ++i) tall += "1\n";
    writeFile("tall.csv", tall);
    fs::create_directory("folder.csv");
    // Its second line is wider than 256 fields of 240 doubled quotes each could make it.
    writeFile("endless.csv", "1,2\n" + std::string(200 * 1024, '7') + "\n");
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // here does. A run that opened it in the plain way would hang instead of reporting the kind of
    // file.
    ASSERT_EQ(::mkfifo("fifo.csv", 0600), 0);
    ASSERT_EQ(::mkfifo("fifo.tva", 0600), 0);
    // Listed only after the last input is made, so any difference later comes from newsheet.
    const std::vector<std::string> inputs = filesHere();
    // For endless.csv: 256 fields of 480 quote characters, two enclosing quotes and a comma come
    // to 256 x 483 = 123648 bytes, within the 123650 of the message. Its second line has 200 x
    // 1024 = 204800 digits, so it is refused for its length.
    const struct {
        // The order of the ranges does not matter to the shape checks: RESULTS may stand before
        // TESTDATA. With --header, heading.csv gives TRAINDATA 3 columns, while 2 inputs and 2
        // outputs need 4, so that case fails on columns although its rows agree.
        std::vector<std::string> arguments;
        // Looked for anywhere in the error text, so an entry may be just the telling part of a
        // longer message.
        const char* message;
    } cases[] = {
        {{}, "Usage: newsheet [--overwrite] DEST NAME=SOURCE"},
        {{"x.wks"}, "Usage: newsheet [--overwrite] DEST NAME=SOURCE"},
        {{"--force", "x.wks", "A=good.csv"}, "newsheet: unknown option '--force'"},
        {{"x.xls", "A=good.csv"}, "newsheet: x.xls does not end in .WKS, .WK1, .WRK or .WR1\n"},
        {{"x.wks", "good.csv"}, "newsheet: good.csv is not NAME=SOURCE\n"},
        {{"x.wks", "=good.csv"}, "a range name has 1 to 15 characters, no blanks"},
        {{"x.wks", "SIXTEEN_LETTERS_=good.csv"}, "a range name has 1 to 15 characters, no blanks"},
        {{"x.wks", "TWO WORDS=good.csv"}, "a range name has 1 to 15 characters, no blanks"},
        {{"x.wks", "A=good.csv", "a=1x1"}, "newsheet: a=1x1: the name A is given twice\n"},
        {{"x.wks", "A=good.txt"},
         "the source is neither a .csv, .tva, .xlsx or .ods file nor ROWSxCOLUMNS"},
        {{"x.wks", "A=0x3"},
         "the source is neither a .csv, .tva, .xlsx or .ods file nor ROWSxCOLUMNS"},
        {{"x.wks", "A=3x257"},
         "the source is neither a .csv, .tva, .xlsx or .ods file nor ROWSxCOLUMNS"},
        {{"x.wks", "A=3by2"},
         "the source is neither a .csv, .tva, .xlsx or .ods file nor ROWSxCOLUMNS"},
        {{"x.wks", "A=missing.csv"},
         "newsheet: cannot open missing.csv: No such file or directory\n"},
        {{"x.wks", "A=folder.csv"}, "newsheet: folder.csv is a folder, not a regular file\n"},
        {{"x.wks", "A=fifo.csv"}, "newsheet: fifo.csv is a FIFO, not a regular file\n"},
        {{"x.wks", "A=/dev/zero.csv"}, "newsheet: cannot open /dev/zero.csv"},
        {{"x.wks", "A=endless.csv"},
         "newsheet: endless.csv:2: a line longer than a worksheet row can hold (more than 123650 "
         "bytes)\n"},
        {{"x.wks", "A=fifo.tva"}, "newsheet: fifo.tva is a FIFO, not a regular file\n"},
        {{"x.wks", "A=good.csv", "B=open.csv"},
         "newsheet: open.csv:1:3: a quoted field is never closed\n"},
        {{"x.wks", "A=stray.csv"},
         "newsheet: stray.csv:2:4: a quote inside a field that does not begin with one\n"},
        {{"x.wks", "A=accent.csv"},
         "newsheet: accent.csv:2:3: the character 0xC3 is not in a worksheet's character set "
         "(printable ASCII)\n"},
        {{"x.wks", "A=tab.csv"}, "newsheet: tab.csv:1:1: the character 0x09 is not in"},
        {{"x.wks", "A=long.csv"}, "newsheet: long.csv:1:3: a field longer than 240 characters\n"},
        {{"x.wks", "A=wide.csv"}, "newsheet: wide.csv:1:257: more than 256 fields in a row\n"},
        {{"x.wks", "A=empty.csv"}, "newsheet: empty.csv holds no cells\n"},
        {{"x.wks", "A=tall.csv"},
         "newsheet: A=tall.csv: 2049 rows from row 1 do not fit into the 2048 rows of a .wks"},
        {{"x.wk1", "A=8000x1", "B=192x1"},
         "newsheet: B=192x1: 192 rows from row 8002 do not fit into the 8192 rows"},
        {{"x.wks", "A=bad.tva"},
         "newsheet: bad.tva: invalid delimiter. Error found at (1-based) row,col = 2,1\n"},
        {{"x.wks", "A=none.tva"}, "newsheet: none.tva holds no rows\n"},
        {{"x.wks", "A=nul.tva"},
         "newsheet: nul.tva: label invalid. Error found at (1-based) row,col = 1,2\n"},
        {{"x.wks", "TRAINDATA=heading.csv"},
         "newsheet: heading.csv: the first row is a heading row (labels over numbers); give "
         "--header to leave it out or --labels to keep it as it is\n"},
        {{"--header", "--labels", "x.wks", "A=good.csv"},
         "newsheet: give --header or --labels, not both\n"},
        {{"x.wks", "TESTDATA=questions.csv", "RESULTS=3x1"},
         "newsheet: RESULTS=3x1: 3 rows, but TESTDATA=questions.csv has 4; RESULTS needs a row "
         "for each TESTDATA record\n"},
        {{"x.wks", "RESULTS=5x1", "TESTDATA=questions.csv"},
         "newsheet: RESULTS=5x1: 5 rows, but TESTDATA=questions.csv has 4"},
        {{"--header", "x.wks", "TRAINDATA=heading.csv", "TESTDATA=questions.csv", "RESULTS=4x2"},
         "newsheet: TRAINDATA=heading.csv: 3 columns, but TESTDATA=questions.csv's 2 inputs and "
         "RESULTS=4x2's 2 outputs make 4\n"},
        {{"no/such/folder/x.wks", "A=1x1"},
         "newsheet: cannot write no/such/folder/x.wks: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = newsheet(c.arguments);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.message;
        // Checked after each case, not once at the end, so the case that left a file is the one
        // reported. A leftover x.wks would also make later cases fail because the destination
        // exists.
        EXPECT_EQ(filesHere(), inputs) << c.message;
    }
}

// A quoted field comes back as the label it was, an unquoted one as the number or special value
// it reads as: newsheet reads what getrange writes.
TEST_F(Newsheet, KeepsEveryCellOfGetrangesCsv) {
    // Eleven fields in pairs that differ only by their quotes: 12 is a number and "12" a label, NA
    // a special value and "NA" a label, nothing at all an empty cell and "" an empty label.
    const std::string csv = "12,\"12\",\"007\",007,NA,\"NA\",ERR,,\"\",\" x \",x\r\n";
    writeFile("d.csv", csv);
    ASSERT_EQ(newsheet({"a.wk1", "X=d.csv"}).status, 0);
    std::ostringstream err;
    const auto range = worksheet::readRange("a.wk1", "a.wk1", "X", err);
    ASSERT_TRUE(range) << err.str();
    // Just one field changes: the unquoted 007 is a number and returns as 7, while the quoted one
    // keeps its zeros.
    EXPECT_EQ(worksheet::csvText(*range), "12,\"12\",\"007\",7,NA,\"NA\",ERR,,\"\",\" x \",x\r\n");
    EXPECT_EQ(worksheet::rangeDataText(*range),
              "1,11\r\n12,\"12\",\"007\",7,NA,\"NA\",ERR,,\"\",\" x \",\"x\"\r\n");
}

// Only NA and ERR, spelled so and unquoted, are the special values; every other spelling is the
// label it was, and comes back so.
TEST_F(Newsheet, TakesOnlyNAAndERRAsSpecialValues) {
    // The spellings of nan matter because the C and C++ number parsers accept them in any case;
    // here they must stay labels. So must NA with a blank after it.
    const std::string csv = "NA,ERR,nan,NaN,NAN,na,Na,nA,err,Err,eRR,NA ,\"NA\"\r\n";
    writeFile("d.csv", csv);
    ASSERT_EQ(newsheet({"a.wk1", "X=d.csv"}).status, 0);
    std::ostringstream err;
    const auto range = worksheet::readRange("a.wk1", "a.wk1", "X", err);
    ASSERT_TRUE(range) << err.str();
    EXPECT_EQ(worksheet::rangeDataText(*range),
              "1,13\r\nNA,ERR,\"nan\",\"NaN\",\"NAN\",\"na\",\"Na\",\"nA\",\"err\",\"Err\",\"eRR\","
              "\"NA \",\"NA\"\r\n");
}

// A heading row is refused (above) unless the command line says what it is: a first row of labels
// over a column of numbers, whatever the other columns hold (class names beside measures).
TEST_F(Newsheet, TakesAFirstRowForAHeadingOnlyOverAColumnOfNumbers) {
    // A column counts when it has a number below the first row and no label; gaps do not spoil it.
    // In the second case the first column holds 1 and then nothing, which is enough. In "x,y",
    // "1,b", "c,d" the label c spoils the first column and the second has no number, so the row is
    // data.
    const struct {
        const char* csv;
        bool heading;
    } cases[] = {
        {"x,y\n1,2\n", true},
        {"\"x\",,\"y\"\n1,,\n\n,,2e3\n", true},
        {"\"1\",\"2\"\n3,4\n", true},  // quoted: labels, whatever they read as
        {"x,y\n", false},              // nothing below it
        {"x,y\n1,b\n", true},          // a label column beside a number column
        {"sl,sw,class\n5.1,3.5,setosa\n4.9,3,setosa\n", true},
        {"x,y\na,b\n", false},       // labels in every column below it
        {"x,y\n1,b\nc,d\n", false},  // a label in every column below it
        {"x,2\n1,2\n", false},       // a number in it
        {"1,2\n3,4\n", false},
        {"x,y\n,\n", false},  // no number below it
    };
    for (const auto& c : cases) {
        writeFile("d.csv", c.csv);
        // The cases share one destination, and those that are not refused write it; without
        // --overwrite the next case would fail because the file exists.
        const Outcome run = newsheet({"--overwrite", "s.wk1", "D=d.csv"});
        EXPECT_EQ(run.status, c.heading ? 1 : 0) << c.csv << run.err;
        // The message has to agree with the status, so a run that fails for some other reason does
        // not pass as a refused heading.
        EXPECT_EQ(run.err.find("heading row") != std::string::npos, c.heading) << c.csv;
    }
}

TEST_F(Newsheet, LeavesOutOrKeepsAHeadingRowWhenTold) {
    writeFile("train.csv", "x1,x2,y\r\n0,1,1\r\n1,1,0\r\n");
    writeFile("questions.csv", "1,1\r\n0,1\r\n");  // no heading: --header keeps its first row
    const struct {
        const char* option;
        // With --header TRAINDATA has two rows, so TESTDATA starts at row 4 and RESULTS at row 7.
        // With --labels it has three, and both ranges below it move down by one.
        const char* placed;
        const char* train;
    } cases[] = {
        {"--header", "TRAINDATA A1..C2\nTESTDATA A4..B5\nRESULTS A7..A8\n", "0,1,1\r\n1,1,0\r\n"},
        {"--labels", "TRAINDATA A1..C3\nTESTDATA A5..B6\nRESULTS A8..A9\n",
         "x1,x2,y\r\n0,1,1\r\n1,1,0\r\n"},
    };
    for (const auto& c : cases) {
        // The shapes agree under both options: 2 inputs and 1 output make the 3 columns of
        // TRAINDATA, and RESULTS has a row for each of the 2 questions.
        const Outcome run = newsheet({"--overwrite", c.option, "s.wks", "TRAINDATA=train.csv",
                                      "TESTDATA=questions.csv", "RESULTS=2x1"});
        ASSERT_EQ(run.status, 0) << c.option << run.err;
        EXPECT_EQ(run.out, c.placed) << c.option;
        std::ostringstream err;
        const auto train = worksheet::readRange("s.wks", "s.wks", "TRAINDATA", err);
        const auto test = worksheet::readRange("s.wks", "s.wks", "TESTDATA", err);
        ASSERT_TRUE(train && test) << err.str();
        EXPECT_EQ(worksheet::csvText(*train), c.train) << c.option;
        EXPECT_EQ(worksheet::csvText(*test), "1,1\r\n0,1\r\n") << c.option;
    }
}

TEST_F(Newsheet, FillsAKindToItsLastRow) {
    // The blank row between ranges counts towards the limit. In a .wks, A ends at row 2000 and B
    // starts at 2002, so 47 rows end exactly at 2048; in a .wk1, 191 rows from 8002 end at 8192. A
    // range that fills all 8192 rows leaves no room for even one more cell.
    const struct {
        const char* sheet;
        const char* first;
        const char* second;
        // Null marks a case that must be refused and print no placement.
        const char* placed;
    } cases[] = {
        {"a.wks", "A=2000x1", "B=47x256", "A A1..A2000\nB A2002..IV2048\n"},
        {"a.wk1", "A=8000x1", "B=191x1", "A A1..A8000\nB A8002..A8192\n"},
        {"a.wr1", "A=8192x1", "B=1x1", nullptr},
    };
    for (const auto& c : cases) {
        const Outcome run = newsheet({c.sheet, c.first, c.second});
        EXPECT_EQ(run.status, c.placed ? 0 : 1) << c.sheet << run.err;
        EXPECT_EQ(run.out, c.placed ? c.placed : "") << c.sheet;
    }
}

TEST_F(Newsheet, ReplacesAWorksheetOnlyWhenTold) {
    // Plain text and not a worksheet: the file is protected because it exists, whatever it holds.
    writeFile("mine.wks", "my worksheet");
    const Outcome refused = newsheet({"mine.wks", "A=1x1"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "newsheet: mine.wks exists; give --overwrite to replace it\n");
    EXPECT_EQ(fileText("mine.wks"), "my worksheet");

    // Permission to overwrite is not enough: the old file must stay untouched until the sources
    // have been read, or a mistyped source name would cost the user the worksheet.
    const Outcome badSource = newsheet({"--overwrite", "mine.wks", "A=missing.csv"});
    EXPECT_EQ(badSource.status, 1);
    EXPECT_EQ(fileText("mine.wks"), "my worksheet");

    // Here the option comes after the operands, which must work as well as before them.
    const Outcome replaced = newsheet({"mine.wks", "A=1x1", "--overwrite"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(replaced.out, "A A1..A1\n");
    std::ostringstream err;
    EXPECT_TRUE(worksheet::readRange("mine.wks", "mine.wks", "A", err)) << err.str();
    // The destination is the only file left, so the replacement leaves no temporary file beside
    // it.
    EXPECT_EQ(filesHere(), std::vector<std::string>{"mine.wks"});
}

TEST_F(Newsheet, AnswersHelpAndVersion) {
    const Outcome help = newsheet({"--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // help begins with the usage line.
    EXPECT_EQ(
        help.out.rfind("Usage: newsheet [--overwrite] DEST NAME=SOURCE [NAME=SOURCE ...]\n", 0),
        0u);
    EXPECT_NE(help.out.find("  RxC        an empty range of R rows and C columns"),
              std::string::npos)
        << help.out;
    // --version is answered although a destination without any range would otherwise be a usage
    // error, and no file is made.
    const Outcome version = newsheet({"x.wks", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "newsheet 1.0\n");
    EXPECT_EQ(filesHere(), std::vector<std::string>{});
}

}  // namespace

namespace {

// Records of every length: numbers, quoted commas and doubled quotes, the longest fields, NA,
// empty fields and lines, CR LF and LF.
std::string variedCsv() {
    std::string text;
    // A fixed seed gives the same text on every run of a build, so a failure can be repeated.
    unsigned seed = 34;
    // Unsigned arithmetic wraps around by definition, which this generator relies on. The low bits
    // of such a sequence repeat after a short cycle, so they are shifted out before a value from 0
    // to 999 is taken.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1000; };
    // 8000 records stay below the 8192 rows that the comparison allows, and 40 fields at most stay
    // below its 256.
    for (int r = 0; r < 8000; ++r) {
        const unsigned fields = 1 + next() % 40;
        for (unsigned c = 0; c < fields; ++c) {
            if (c > 0) text += ',';
            switch (next() % 7) {
            case 0: text += std::to_string(next()) + "." + std::to_string(next()); break;
            case 1: text += "\"a, \"\"quoted\"\" label\""; break;
            case 2: text += std::string(240, static_cast<char>('a' + next() % 26)); break;
            case 3: text += "NA"; break;
            case 4: break;
            case 5:
                // Exponents go down to -299, which a double still holds at full precision.
                text += "-" + std::to_string(next()) + "e-" + std::to_string(next() % 300);
                break;
            default: text += "label " + std::to_string(r);
            }
        }
        text += next() % 3 == 0 ? "\r\n" : next() % 50 == 0 ? "\n\n" : "\n";
    }
    return text;
}

// A file far larger than the window it is read through, its records of every length (quoted
// commas, doubled quotes, CR LF, empty lines, the longest fields) crossing every refill, reads
// cell for cell as the whole text does.
TEST(StreamedCsv, ReadsAsTheWholeTextReads) {
    const testkit::InScratchFolder folder{"newsheet-stream"};
    const std::string text = variedCsv();
    // Guards the test itself: with a shorter text it could pass without the reading window ever
    // being refilled.
    ASSERT_GT(text.size(), std::size_t{2} << 20);
    writeFile("big.csv", text);
    std::ostringstream err;
    // Keep settles the heading question beforehand, so no first row is refused or left out and the
    // row numbers can be compared directly.
    const std::optional<environment::RangeContent> read =
        environment::readCsvRange("big.csv", environment::FirstCsvRow::Keep, err);
    ASSERT_TRUE(read) << err.str();
    // The limits are rows, fields in a row and characters in a field, the same figures that
    // newsheet's refusals name.
    const environment::CsvTable whole = environment::readCsv(text, {8192, 256, 240});
    ASSERT_EQ(whole.problem, "");
    EXPECT_EQ(read->rows, whole.records.size());
    // The range stores its cells as one list, row by row, without the empty ones; k walks that
    // list while the loops walk the full table.
    std::size_t k = 0;
    for (std::size_t r = 0; r < whole.records.size(); ++r) {
        for (std::size_t c = 0; c < whole.records[r].size(); ++c) {
            const environment::CsvField& field = whole.records[r][c];
            // An unquoted empty field has no cell, so k must not move on. A quoted empty one is an
            // empty label and does have a cell.
            if (field.text.empty() && !field.quoted) continue;
            ASSERT_LT(k, read->cells.size());
            const worksheet::RangeCell& cell = read->cells[k++];
            // The positions are compared before the contents, so a lost or extra cell stops the
            // test where it happens and not at some later mismatch. Rows below 8192 and columns
            // below 256 fit the 16-bit casts.
            ASSERT_EQ(std::pair(cell.row, cell.column),
                      std::pair(std::uint16_t(r), std::uint16_t(c)));
            // Quoted text is a label whatever it reads as, so only unquoted text is tried as a
            // number.
            const std::optional<double> number =
                field.quoted ? std::nullopt : environment::csvNumber(field.text);
            if (number) EXPECT_EQ(cell.number, *number);
            if (cell.isLabel) EXPECT_EQ(cell.label, field.text);
        }
    }
    // Every stored cell has been matched; a larger count would mean the streamed read made cells
    // that the text does not have.
    EXPECT_EQ(k, read->cells.size());
}

}  // namespace
