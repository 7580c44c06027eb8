/*
 * Tests the two passes over a range-data text file, and the test of whether its data fits a target
 * range. checkRangeData opens the file, validates it against its "rows,columns" header and fills a
 * summary; readCellValue then reads from the same RangeDataFile, one cell a call in file order,
 * and turns the text into record bytes. The write pass therefore needs a check that passed, and
 * its caller says with a flag whether the cell ends its line. Files are written into a scratch
 * folder, and messages are compared as whole strings, so a change of wording or of row and column
 * numbering shows up here.
 */
#include "worksheet/range_data.h"
#include "putrange/tests/putrange_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace worksheet;
using namespace rwtest;

// One input of the check pass with the outcome it must have. The expected message is put together
// from reason, row and column in the test body.
struct CheckCase {
    // Also becomes the test's name through caseName, which turns punctuation and blanks into "_".
    // Two descriptions differing just in those characters would give the same name, and GoogleTest
    // refuses duplicates.
    const char* what;
    // A std::string and not a char pointer, because some cases hold a NUL in the middle.
    std::string text;
    const char* reason;  // nullptr: the check passes
    int row;             // 0: the reason has no row,col line
    // Counted from 1 like row, and read just when row is not 0.
    int column;
};

// A row count may be empty or 0, a column count may not, and digits are limited as well as values:
// "00001" is refused although it means 1. The end of the file does not stand in for a line end, so
// "1,1\n5" fails with the number itself valid. A failing cell is reported where it stands: in
// "2,3\n1,2,3\n4,5,x\n" the x is 2,3. Cases holding a NUL pass their length (14 and 12)
// explicitly, since a string made from the bare literal would stop at the NUL; a changed text
// needs a new length.
const CheckCase kCheckCases[] = {
    {"0 rows, nothing after the header", "0,3\n", nullptr, 0, 0},
    {"header beginning with the comma", ",3\n", nullptr, 0, 0},
    {"8193 rows", "8193,1\n", "error in row-count/col-count numbers", 0, 0},
    {"0 columns", "1,0\n", "error in row-count/col-count numbers", 0, 0},
    {"no column digits", "1,\n", "error in row-count/col-count numbers", 0, 0},
    {"five row digits with leading zeros", "00001,1\n1\n", "error in row-count/col-count numbers",
     0, 0},
    {"five column digits", "1,10000\n", "error in row-count/col-count numbers", 0, 0},
    {"blank in the header", "1, 1\n1\n", "error in row-count/col-count numbers", 0, 0},
    {"header without line end", "1,1", "error in row-count/col-count numbers", 0, 0},
    {"8192 rows, 9999 columns pass the header", "8192,9999\n", "unknown argument", 1, 1},
    {"second data line missing", "2,3\n1,2,3\n", "unknown argument", 2, 1},
    {"last line without line end", "1,1\n5", "invalid delimiter", 1, 1},
    {"last label without line end", "1,1\n\"x\"", "invalid delimiter", 1, 1},
    {"one cell where two are due", "1,2\n5\n", "invalid delimiter", 1, 1},
    {"two cells where one is due", "1,1\n5,6\n", "invalid delimiter", 1, 1},
    {"comma after the last cell", "1,1\n5,\n", "invalid delimiter", 1, 1},
    {"three empty cells", "1,3\n,,\n", nullptr, 0, 0},
    {"numbers of every form", "1,6\n-.5e-003,5.,+7,1D12,.5,1e+99\n", nullptr, 0, 0},
    {"four exponent digits", "1,1\n1e1234\n", "too many digits in exponent", 1, 1},
    {"exponent letter then comma", "1,2\n1E,2\n", "too many digits in exponent", 1, 1},
    {"two points", "1,1\n1.2.3\n", "too many decimal points in number", 1, 1},
    {"lone sign", "1,1\n-\n", "number had no digits", 1, 1},
    {"lone point", "1,1\n.\n", "number had no digits", 1, 1},
    {"letter after digits", "1,1\n12a\n", "unknown character in number", 1, 1},
    {"letter after exponent digits", "1,1\n1e5x\n", "unknown character in number", 1, 1},
    {"blank before NA", "1,1\n NA\n", "unknown argument", 1, 1},
    {"N/A", "1,1\nN/A\n", "unknown argument", 1, 1},
    {"special values in any case", "1,4\nna,NAN,Err,nAn\n", nullptr, 0, 0},
    {"label of 240 characters", "1,1\n\"" + std::string(240, 'x') + "\"\n", nullptr, 0, 0},
    {"label of 241 characters", "1,1\n\"" + std::string(241, 'x') + "\"\n", "label too long", 1, 1},
    {"label holding commas", "1,2\n\"a,b\",3\n", nullptr, 0, 0},
    {"empty label", "1,1\n\"\"\n", nullptr, 0, 0},
    {"label running into the line end", "1,1\n\"abc\n", "label invalid", 1, 1},
    {"label running into the end of file", "1,1\n\"abc", "label invalid", 1, 1},
    {"CR LF line ends", "2,2\r\n1,2\r\n3,4\r\n", nullptr, 0, 0},
    {"lone CR inside a label", "1,1\n\"a\rb\"\n", nullptr, 0, 0},
    // A worksheet label ends at its NUL: what followed one would be lost.
    {"NUL inside a label", std::string("1,2\n5,\"ab\0cd\"\n", 14), "label invalid", 1, 2},
    {"NUL in a label of the second line", std::string("2,1\n\"a\"\n\"\0\"\n", 12), "label invalid",
     2, 1},
    {"Ctrl-Z after the last line",
     "1,1\n5\n\x1A"
     "garbage",
     nullptr, 0, 0},
    {"Ctrl-Z before the line end", "1,1\n5\x1A\n", "invalid delimiter", 1, 1},
    {"lines after the data are ignored", "1,1\n5\nnonsense,,,\n", nullptr, 0, 0},
    {"third cell of the second line", "2,3\n1,2,3\n4,5,x\n", "unknown argument", 2, 3},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase. Without it a parameter would be printed as a dump of its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.what; }

// Carries no state of its own; it ties the table to the parameterised test. Instantiated as
// Cases/CheckPass, it stays a separate suite from the plain CheckPass tests below.
class CheckPass : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckPass, GivesItsReasonAndPosition) {
    const CheckCase& c = GetParam();
    ScratchDir dir;
    // The name already has a dot, so it is used unchanged and can be expected literally in the
    // message.
    std::string name = dir / "d.tva";
    writeFile(name, c.text);
    RangeDataFile file;
    RangeDataSummary summary;
    std::ostringstream err;
    bool passed = checkRangeData(file, name, summary, err);
    std::string expected;
    if (c.reason != nullptr) {
        expected = name + ": " + c.reason + ".\n";
        // Header errors give one line; cell errors add a second with the position. For "1,2\n5\n"
        // the whole text is the file name, ": invalid delimiter.", and then "Error found at
        // (1-based) row,col = 1,1".
        if (c.row != 0) {
            expected += "Error found at (1-based) row,col = " + std::to_string(c.row) + "," +
                        std::to_string(c.column) + "\n";
        }
    }
    EXPECT_EQ(passed, c.reason == nullptr) << c.what;
    // When the check passes, expected is still empty, so this also demands that a good file
    // produces no output.
    EXPECT_EQ(err.str(), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckPass, ::testing::ValuesIn(kCheckCases),
                         [](const auto& testInfo) { return caseName(testInfo.param.what); });

// The extension is added in capitals, which matters where file names are case-sensitive. A dot
// counts just in the last part of the path: "dir.d/x" still gets ".TVA".
TEST(CheckPass, AppendsTvaToANameWithoutDotAndNamesItInMessages) {
    ScratchDir dir;
    std::ostringstream err;
    RangeDataFile file;
    RangeDataSummary summary;
    EXPECT_FALSE(checkRangeData(file, dir / "missing", summary, err));
    EXPECT_EQ(err.str(), "Can't open " + (dir / "missing.TVA") + "\n");

    // On Linux a folder can be opened for reading and fails at the first read, so a successful
    // open alone does not prove that there is a file. The message must be the same as for a
    // missing one.
    std::filesystem::create_directory(dir / "folder.tva");
    std::ostringstream folderErr;
    EXPECT_FALSE(checkRangeData(file, dir / "folder.tva", summary, folderErr));
    EXPECT_EQ(folderErr.str(), "Can't open " + (dir / "folder.tva") + "\n");

    // The same RangeDataFile has been through two failed checks by now and must still be usable.
    // err keeps the earlier message, which is why its text is not compared again.
    writeFile(dir / "d.TVA", "1,1\n5\n");
    EXPECT_TRUE(checkRangeData(file, dir / "d", summary, err));
    EXPECT_EQ(file.name, dir / "d.TVA");
    EXPECT_EQ(rangeDataFileName("x.y"), "x.y");
    EXPECT_EQ(rangeDataFileName("dir.d/x"), "dir.d/x.TVA");
}

// The counts come from the header and include empty cells, while maxRow and maxColumn are 0-based
// positions of filled cells. Here "x" in the second line's third cell gives maxRow 1 and maxColumn
// 2, although the header says 3 rows and 4 columns.
TEST(CheckPass, SummarisesTheNonEmptyCells) {
    ScratchDir dir;
    writeFile(dir / "d.tva", "3,4\n1,,,\n,,\"x\",\n,,,\n");
    RangeDataFile file;
    RangeDataSummary s;
    std::ostringstream err;
    ASSERT_TRUE(checkRangeData(file, dir / "d.tva", s, err)) << err.str();
    EXPECT_EQ(s.rowCount, 3);
    EXPECT_EQ(s.columnCount, 4);
    EXPECT_TRUE(s.hasValues);
    EXPECT_EQ(s.maxRow, 1);
    EXPECT_EQ(s.maxColumn, 2);
    EXPECT_TRUE(s.columnTable[0].used);
    EXPECT_EQ(s.columnTable[0].lastRow, 0);
    EXPECT_FALSE(s.columnTable[1].used);
    EXPECT_TRUE(s.columnTable[2].used);
    // The expected first row is 0 although the column's one filled cell is in row 1; lastRow is
    // the member that follows the cell.
    EXPECT_EQ(s.columnTable[2].firstRow, 0);
    EXPECT_EQ(s.columnTable[2].lastRow, 1);
    EXPECT_FALSE(s.columnTable[3].used);

    // s still holds the first file's results, so the check has to reset them: maxRow goes from 1
    // back to 0. With hasValues false, a 0 does not mean that the first row holds something.
    writeFile(dir / "e.tva", "1,3\n,,\n");
    ASSERT_TRUE(checkRangeData(file, dir / "e.tva", s, err));
    EXPECT_FALSE(s.hasValues);
    EXPECT_EQ(s.maxRow, 0);
    EXPECT_EQ(s.maxColumn, 0);
}

// The body buffer can be longer than its content; bytes past bodyLength are left out of the
// comparison.
Bytes bodyOf(const CellValue& v) { return Bytes(v.body.begin(), v.body.begin() + v.bodyLength); }

// Bytes in the order they stand in the record. NA reads back as negative infinity, as the last
// write-pass test expects.
const Bytes kNa = {0, 0, 0, 0, 0, 0, 0xF0, 0xFF};
const Bytes kErr = {0, 0, 0, 0, 0, 0, 0xF0, 0x7F};

struct ValueCase {
    // Borrowed text: the strings behind longNumber and manyDigits have to outlive the table.
    const char* cell;
    CellKind kind;
    // Five bytes more than the body: 5 for a blank, 5 + 8 = 13 for a number, 5 + 4 = 9 for the
    // label "ab", whose body has a leading 0x27 and a closing NUL.
    std::uint16_t recordLength;
    Bytes body;
};

// Writes a range-data file of one row of these cells, ended by lineEnd, into dir and checks it, so
// that file's write pass reads them.
void openOneRow(RangeDataFile& file, const ScratchDir& dir, const std::vector<std::string>& cells,
                const char* lineEnd) {
    // A failed ASSERT here leaves just this helper, which is also why it returns void. Callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE so that they do not go on reading from a file that
    // failed its check.
    std::string text = "1," + std::to_string(cells.size()) + "\n";
    for (std::size_t i = 0; i < cells.size(); ++i)
        text += cells[i] + (i + 1 == cells.size() ? lineEnd : ",");
    writeFile(dir / "d.tva", text);
    RangeDataSummary summary;
    std::ostringstream err;
    ASSERT_TRUE(checkRangeData(file, dir / "d.tva", summary, err)) << err.str();
}

TEST(WritePass, ConvertsEveryKindOfCell) {
    const std::string longNumber = "0." + std::string(98, '0') + "1";  // 1e-99 in 101 characters
    // The digits alone are about 1.1e899, far beyond a double, and the exponent brings them back
    // to 1.11. A conversion that overflowed on the digits before applying the exponent would give
    // ERR here.
    const std::string manyDigits = std::string(900, '1') + "e-899";    // 1.11...
    // Some rows pin a rule: 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to
    // the even one, ...992. D and d work as exponent letters. Overflow gives the same ERR bytes
    // for either sign, whereas underflow (1e-999) gives a plain 0 and no message.
    const ValueCase cases[] = {
        {"", CellKind::Blank, 5, {}},
        {"5", CellKind::Number, 13, doubleBytes(5.0)},
        {"-.5e-003", CellKind::Number, 13, doubleBytes(-0.0005)},
        {"+7", CellKind::Number, 13, doubleBytes(7.0)},
        {"5.", CellKind::Number, 13, doubleBytes(5.0)},
        {"0.1", CellKind::Number, 13, doubleBytes(0.1)},
        {"123.456", CellKind::Number, 13, doubleBytes(123.456)},
        {"1e23", CellKind::Number, 13, doubleBytes(1e23)},
        {"9007199254740993", CellKind::Number, 13, doubleBytes(9007199254740992.0)},
        {"-0", CellKind::Number, 13, doubleBytes(-0.0)},
        {"1D3", CellKind::Number, 13, doubleBytes(1000.0)},
        {"2.5d-1", CellKind::Number, 13, doubleBytes(0.25)},
        {longNumber.c_str(), CellKind::Number, 13, doubleBytes(1e-99)},
        {manyDigits.c_str(), CellKind::Number, 13, doubleBytes(1.1111111111111112)},
        {"1e999", CellKind::Number, 13, kErr},
        {"-1e999", CellKind::Number, 13, kErr},
        {"1e-999", CellKind::Number, 13, doubleBytes(0.0)},
        {"na", CellKind::Number, 13, kNa},
        {"NAN", CellKind::Number, 13, kNa},
        {"Err", CellKind::Number, 13, kErr},
        {"\"ab\"", CellKind::Label, 9, {0x27, 'a', 'b', 0}},
        {"\"\"", CellKind::Label, 7, {0x27, 0}},
        {"\"a,b\"", CellKind::Label, 10, {0x27, 'a', ',', 'b', 0}},
    };
    ScratchDir dir;
    std::vector<std::string> cells;
    for (const ValueCase& c : cases) cells.emplace_back(c.cell);
    RangeDataFile file;
    ASSERT_NO_FATAL_FAILURE(openOneRow(file, dir, cells, "\r\n"));
    std::ostringstream err;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // One call a cell, in the order written. The flag is true for the last cell, which is
        // followed by CR LF where the others have a comma.
        CellValue v;
        ASSERT_TRUE(readCellValue(file, i + 1 == std::size(cases), v, err)) << cases[i].cell;
        EXPECT_EQ(v.kind, cases[i].kind) << cases[i].cell;
        EXPECT_EQ(v.recordLength, cases[i].recordLength) << cases[i].cell;
        // Comparing bytes, not doubles, tells -0 from 0, which compare equal as numbers.
        EXPECT_EQ(firstDifference(bodyOf(v), cases[i].body), -1) << cases[i].cell;
    }
    // The numbers beyond a double are ERR, and said so where they stand.
    const std::string said =
        std::string(program_invocation_short_name) + ": " + (dir / "d.tva") + ": row 1, column ";
    // 15 and 16 are the 1-based places of 1e999 and -1e999 in the table, so a case inserted before
    // them shifts both numbers.
    EXPECT_EQ(err.str(), said + "15: a number beyond the range of a double, written as ERR\n" +
                             said + "16: a number beyond the range of a double, written as ERR\n");
}

// The row and column said of a number beyond a double are the cell's own, on every line.
TEST(WritePass, SaysWhereANumberBeyondADoubleStands) {
    ScratchDir dir;
    // The two data lines end differently, CR LF and LF, so the row count must not depend on the
    // kind of line end.
    writeFile(dir / "d.tva", "2,3\n1,2,3\r\n4,1e400,-1D999\n");
    RangeDataFile file;
    RangeDataSummary summary;
    std::ostringstream err;
    ASSERT_TRUE(checkRangeData(file, dir / "d.tva", summary, err)) << err.str();
    for (unsigned cell = 0; cell < 6; ++cell) {
        // Cells 2 and 5 end their lines. Cell 4, 1e400, is in row 4 / 3 + 1 = 2 and column 4 % 3 +
        // 1 = 2.
        CellValue v;
        ASSERT_TRUE(readCellValue(file, cell % 3 == 2, v, err));
    }
    const std::string said =
        std::string(program_invocation_short_name) + ": " + (dir / "d.tva") + ": row 2, column ";
    EXPECT_EQ(err.str(), said + "2: a number beyond the range of a double, written as ERR\n" +
                             said + "3: a number beyond the range of a double, written as ERR\n");
}

// Numbers on both sides of the limits of a conversion in one multiply or divide (2^53, 10^22,
// 19 significant digits, leading zeros) come out as the double nearest to their decimal value.
TEST(WritePass, ConvertsNumbersToTheNearestDouble) {
    // Rounding the digits before scaling would round twice. For 9007199254740993e1 the digits
    // would become ...992 and the product 90071992547409920, but doubles are 16 apart there and
    // the nearest to 90071992547409930 is ...936. 1e22 is the largest power of ten a double holds
    // exactly, hence the cases at 1e22 and 1e23.
    const std::vector<std::string> cases = {
        "9007199254740992",
        "9007199254740993",
        "-9007199254740995",
        "9007199254740993e1",
        "-90071992547409930e-1",
        "9007199254740995e2",
        "123456789012345678",
        "12345678901234567890",
        "1234567890123456789012",
        "1e22",
        "1e23",
        "3e22",
        "1.5e-22",
        "15e-23",
        "0.0000000000000000000001",
        "4.35",
        "0.1",
        "2.2250738585072014e-308",
        "000000000001.5",
        "3.0000000000000000001",
        "7.0e-10",
        "8.5D21",
        "-0.0",
        "+.75",
        "5.e2",
        "1797693134862315.7e292",
        "0.30000000000000004",
    };
    ScratchDir dir;
    RangeDataFile file;
    ASSERT_NO_FATAL_FAILURE(openOneRow(file, dir, cases, "\n"));
    std::ostringstream err;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string decimal = cases[i];
        // strtod does not know D as an exponent letter and would stop there, reading "8.5D21" as
        // 8.5. A case with a small d would need the same replacement.
        std::replace(decimal.begin(), decimal.end(), 'D', 'e');
        CellValue v;
        ASSERT_TRUE(readCellValue(file, i + 1 == cases.size(), v, err)) << cases[i];
        EXPECT_EQ(firstDifference(bodyOf(v), doubleBytes(std::strtod(decimal.c_str(), nullptr))),
                  -1)
            << cases[i];
    }
}

TEST(WritePass, ReadsALabelOf240CharactersAndGivesItsText) {
    ScratchDir dir;
    std::string label(240, 'q');
    writeFile(dir / "d.tva", "1,1\n\"" + label + "\"\n");
    RangeDataFile file;
    RangeDataSummary summary;
    std::ostringstream err;
    ASSERT_TRUE(checkRangeData(file, dir / "d.tva", summary, err));
    CellValue v;
    ASSERT_TRUE(readCellValue(file, true, v, err));
    // 5 + 1 + 240 + 1: the leading 0x27 and the closing NUL count in the record, but cellLabel
    // gives the text without them.
    EXPECT_EQ(v.recordLength, 247);
    EXPECT_EQ(cellLabel(v), label);
}

// The file itself is valid and passes the check; the write pass still compares the delimiter it
// meets with the one its caller's flag implies, here a comma where a line end is claimed.
TEST(WritePass, FailsWithErrorWhileDerivingOnAWrongDelimiter) {
    ScratchDir dir;
    writeFile(dir / "d.tva", "1,2\n1,2\n");
    RangeDataFile file;
    RangeDataSummary summary;
    std::ostringstream err;
    ASSERT_TRUE(checkRangeData(file, dir / "d.tva", summary, err));
    CellValue v;
    // The caller claims the first cell ends the line.
    EXPECT_FALSE(readCellValue(file, true, v, err));
    EXPECT_EQ(err.str(), "Error: " + (dir / "d.tva") + ": error while deriving.\n");
}

// Range data larger than the read buffer: whichever cell lies across the buffer's end, both passes
// read it like any other.
TEST(WritePass, ReadsCellsAcrossTheEndOfTheReadBuffer) {
    constexpr int kRows = 1100;
    constexpr int kPairs = 60;  // of a number and a label per row, 17 bytes a pair
    ScratchDir dir;
    // Each shift moves the buffer's end one byte further into the cells, over a whole pair.
    for (int shift = 0; shift < 17; ++shift) {
        // The first column is a padding label, hence the + 1: 121 columns. A row without padding
        // takes 2 + 60 * 17 + 1 = 1023 bytes, so the file is a little over 1.1 million bytes.
        std::string text = std::to_string(kRows) + "," + std::to_string(2 * kPairs + 1) + "\n";
        for (int r = 0; r < kRows; ++r) {
            // Padding the first row alone is enough to move everything after it. The 17 shifts
            // match the length of one pair, so changing the pair's text means changing the loop
            // bound too.
            text += "\"" + std::string(r == 0 ? static_cast<std::size_t>(shift) : 0, 'p') + "\"";
            for (int p = 0; p < kPairs; ++p) text += ",12345.678,\"ab,c\"";
            text += "\n";
        }
        writeFile(dir / "d.tva", text);
        RangeDataFile file;
        RangeDataSummary summary;
        std::ostringstream err;
        ASSERT_TRUE(checkRangeData(file, dir / "d.tva", summary, err)) << shift << err.str();
        EXPECT_EQ(summary.maxRow, kRows - 1);
        for (int r = 0; r < kRows; ++r) {
            CellValue v;
            // Reads past the padding label; its text is not compared.
            ASSERT_TRUE(readCellValue(file, false, v, err)) << shift;
            for (int p = 0; p < kPairs; ++p) {
                ASSERT_TRUE(readCellValue(file, false, v, err)) << shift;
                EXPECT_EQ(cellNumber(v), 12345.678) << shift << " row " << r;
                ASSERT_TRUE(readCellValue(file, p + 1 == kPairs, v, err)) << shift;
                // The comma inside the label must stay text even when the label is split by a
                // refill of the buffer.
                EXPECT_EQ(cellLabel(v), "ab,c") << shift << " row " << r;
            }
        }
        EXPECT_EQ(err.str(), "");
    }
}

TEST(WritePass, GivesNumbersBackAsDoubles) {
    ScratchDir dir;
    writeFile(dir / "d.tva", "1,2\n-2.5,NA\n");
    RangeDataFile file;
    RangeDataSummary summary;
    std::ostringstream err;
    ASSERT_TRUE(checkRangeData(file, dir / "d.tva", summary, err));
    CellValue v;
    ASSERT_TRUE(readCellValue(file, false, v, err));
    EXPECT_EQ(cellNumber(v), -2.5);
    ASSERT_TRUE(readCellValue(file, true, v, err));
    // std::isinf ignores the sign, so the second condition is what requires the negative infinity.
    EXPECT_TRUE(std::isinf(cellNumber(v)) && cellNumber(v) < 0);
}

// The fit is decided by the header's counts, the two members set here.
TEST(FitLimits, NeedTheRangeAtLeastAsLargeAsTheData) {
    RangeDataSummary s;
    s.rowCount = 3;
    s.columnCount = 2;
    struct {
        // Corners are given as column, row, column, row, both ends included: {1, 1, 2, 3} spans 2
        // - 1 + 1 = 2 columns and 3 - 1 + 1 = 3 rows. Reversed corners such as {5, 5, 4, 4} come
        // to 0 of each and are refused as too small.
        RangeCorners range;
        bool fits;
    } cases[] = {
        {{1, 1, 2, 3}, true},   // exactly 3 x 2
        {{1, 1, 5, 9}, true},   // larger
        {{1, 1, 2, 2}, false},  // a row short
        {{1, 1, 1, 3}, false},  // a column short
        {{5, 5, 4, 4}, false},  // corners the wrong way round
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(checkFit(s, c.range, err), c.fits);
        EXPECT_EQ(err.str(), c.fits ? "" : "TVA dimensions too large.\n");
    }
}

}  // namespace
