// namerange's command line: names set, replaced and removed (the listing after each, as getrange
// gives it), and every bad argument or unreadable worksheet ending in its own message with status
// 1 and every file as it was.
#include "environment/getrange/getrange_run.h"
#include "environment/namerange/namerange_run.h"
#include "environment/namerange/tests/case_name.h"
#include "testkit/files.h"
#include "testkit/lock_holder.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"
#include "worksheet/range_reading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

namespace {

using namespace testkit;
using namespace std::chrono_literals;
using worksheet::WorksheetKind;
namespace opcode = worksheet::opcode;

// What one run returned and printed. The two streams are kept apart so that a test can tell a note
// on err from a listing on out.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs namerange inside the test's own process. Relative file names resolve against the current
// folder, so a test makes its InScratchFolder before it calls this.
Outcome namerange(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = environment::runNamerange(arguments, out, err);
    return {status, out.str(), err.str()};
}

// Names DEPTH (G3) and soil (E3, stored in lower case, so PUTRANGE can't find it; namerange leaves
// it so unless it is set) in one run of NAME records, cells after it.
Bytes namedSheet(WorksheetKind kind) {
    // Columns and rows count from 0 here: 6, 2 is G3 and 4, 2 is E3. The only cells are A1 and G3,
    // which is what the list given to addStart says: column 0 with row 0, column 6 with row 2.
    Sheet sheet;
    addStart(sheet, kind, 6, 2, {{0, 0, 0}, {6, 2, 2}});
    addName(sheet, "DEPTH", 6, 2, 6, 2, false);
    addName(sheet, "soil", 4, 2, 4, 2, false);
    addLabel(sheet, 0xFF, 0, 0, '\'', "head");
    addNumber(sheet, 0xFF, 6, 2, 32);
    addEof(sheet);
    return sheet.bytes;
}

// A worksheet with no name record, so that a first name finds no run to follow. The broken
// worksheets below are cut from it too, and rely on its last 4 bytes being the EOF record: a
// two-byte code and a two-byte length of 0.
Bytes unnamedSheet(WorksheetKind kind) {
    Sheet sheet;
    addStart(sheet, kind, 0, 0, {{0, 0, 0}});
    addRecord(sheet, 0x2F, {1});
    addLabel(sheet, 0xFF, 0, 0, '\'', "head");
    addEof(sheet);
    return sheet.bytes;
}

struct EditCase {
    const char* what;
    Bytes (*build)(WorksheetKind);
    // The arguments after SHEET.WK1, in the order they are given.
    std::vector<std::string> edits;
    std::string listing;  // of SHEET.WK1 afterwards
};

// Together these fix how a setting is read. Corners may be in lower case and joined by a colon
// (b2:c4), one cell stands for both corners (A1 gives A1..A1), and corners given backwards are put
// in order (C3..A1 gives A1..C3). A name that is set is stored in upper case. One --delete takes
// several names, and a replaced name keeps its place while a new one goes last.
const EditCase kEditCases[] = {
    {"a new name follows the run",
     namedSheet,
     {"X=A1..B2"},
     "DEPTH\tG3..G3\nsoil\tE3..E3\nX\tA1..B2\n"},
    {"a name replaced in its place, case ignored",
     namedSheet,
     {"depth=b2:c4"},
     "DEPTH\tB2..C4\nsoil\tE3..E3\n"},
    {"a name stored in lower case replaced in upper case",
     namedSheet,
     {"Soil=A1"},
     "DEPTH\tG3..G3\nSOIL\tA1..A1\n"},
    {"a name removed", namedSheet, {"--delete", "soil"}, "DEPTH\tG3..G3\n"},
    {"every name removed",
     namedSheet,
     {"--delete", "SOIL", "depth"},
     "SHEET.WK1 has no named ranges.\n"},
    {"set and removed at once",
     namedSheet,
     {"NEW=C3..A1", "--delete", "DEPTH"},
     "soil\tE3..E3\nNEW\tA1..C3\n"},
    {"the first names of a worksheet",
     unnamedSheet,
     {"TESTDATA=A1..B10", "RESULTS=C1..C10"},
     "TESTDATA\tA1..B10\nRESULTS\tC1..C10\n"},
    {"the last cell of the worksheet", unnamedSheet, {"ALL=A1..IV8192"}, "ALL\tA1..IV8192\n"},
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// EditCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

class Edits : public ::testing::TestWithParam<EditCase> {
protected:
    // GoogleTest builds a new fixture object for each case, so each starts in a folder of its own
    // and all can use the name SHEET.WK1.
    const InScratchFolder folder_{"namerange-edits"};
};

TEST_P(Edits, ChangeTheNamesInPlaceAndTheListingShowsThem) {
    const EditCase& c = GetParam();
    writeFile("SHEET.WK1", c.build(WorksheetKind::Wk1));
    std::vector<std::string> arguments{"SHEET.WK1"};
    arguments.insert(arguments.end(), c.edits.begin(), c.edits.end());
    const Outcome edited = namerange(arguments);
    ASSERT_EQ(edited.status, 0) << edited.err;
    // These worksheets already have the form namerange writes, so there is nothing to report on
    // either stream.
    EXPECT_EQ(edited.out + edited.err, "");
    // The rewrite must leave no second file beside the worksheet.
    EXPECT_EQ(filesIn("."), std::vector<std::string>{"SHEET.WK1"});
    const Outcome listed = namerange({"SHEET.WK1"});
    EXPECT_EQ(listed.out, c.listing);
    // Unlike runNamerange, runGetrange takes the program's name as its first argument, hence the
    // count of 2. Its listing has to match namerange's to the byte, the line for a worksheet
    // without names included.
    const char* getrange[] = {"getrange", "SHEET.WK1"};
    std::ostringstream out, err;
    EXPECT_EQ(environment::runGetrange(2, getrange, out, err), 0);
    EXPECT_EQ(out.str(), c.listing);
}

INSTANTIATE_TEST_SUITE_P(Cases, Edits, ::testing::ValuesIn(kEditCases), [](const auto& testInfo) {
    // GoogleTest accepts only letters, digits and underscores in these names, and they must differ
    // within a suite. Two descriptions that differ only in punctuation would both become the same
    // name.
    return namerange_test::caseName(testInfo.param.what);
});

// The record form of the names: the run's own, the kind's own for a first run.
TEST(NameRecords, KeepTheFormTheWorksheetUses) {
    const InScratchFolder folder("namerange-forms");
    const struct {
        const char* file;
        Bytes (*build)(WorksheetKind);
        std::uint16_t code;
        // Of the record's body. A name of up to 15 characters with its closing zero takes 16 bytes
        // and four two-byte corner values take 8, which makes 24; the NNAME form has one byte
        // more.
        std::size_t length;
    } cases[] = {
        {"A.WK1", namedSheet, opcode::kName, 24},     // as 1-2-3 writes them
        {"B.WK1", unnamedSheet, opcode::kNname, 25},  // as newsheet and PUTRANGE write them
        {"C.WKS", unnamedSheet, opcode::kName, 24},
        {"D.WR1", unnamedSheet, opcode::kNname, 25},
    };
    for (const auto& c : cases) {
        // The kind comes from the file's extension, so a file name added to the table needs one
        // that worksheetKindOf knows, or this dereferences an empty optional.
        writeFile(c.file, c.build(*worksheet::worksheetKindOf(c.file)));
        ASSERT_EQ(namerange({c.file, "X=B2..C3"}).status, 0) << c.file;
        const std::vector<Record> records = parseRecords(fileBytes(c.file));
        // The zero after X tells the name X from a longer one that begins with X. The size is
        // checked first because some records, EOF among them, have fewer than two bytes of body.
        const auto x = std::find_if(records.begin(), records.end(), [](const Record& r) {
            return r.body.size() >= 2 && r.body[0] == 'X' && r.body[1] == 0;
        });
        // This has to be an ASSERT: it leaves the test before x is dereferenced below.
        ASSERT_NE(x, records.end()) << c.file;
        EXPECT_EQ(x->code, c.code) << c.file;
        EXPECT_EQ(x->body.size(), c.length) << c.file;
        // Before the first cell, so that a range lookup finds it.
        EXPECT_TRUE(std::none_of(records.begin(), x, [](const Record& r) {
            return worksheet::isCellRecord(r.code);
        })) << c.file;
    }
}

// The RANGE record's end corner grows to cover each name set, as PUTRANGE's own does for data.
TEST(Dimensions, CoverTheNamesSet) {
    const InScratchFolder folder("namerange-dimensions");
    const struct {
        // Column and row grow separately: from 5, 1 the name's corner C3 (2, 2) leaves the column
        // at 5 and raises the row to 2. An end corner of 0xFFFF, 0xFFFF must not count as a size,
        // since a plain maximum would keep it; the expected result is 2, 2.
        std::uint16_t endColumn, endRow;  // of the source's RANGE
        const char* setting;
        // Four two-byte values, low byte first: start column, start row, end column, end row.
        // IV8192 is column 255 and row 8191, which is 0x1FFF and so stored as 0xFF, 0x1F.
        Bytes range;  // the written RANGE's body
    } cases[] = {
        {0, 0, "X=B2..C3", {0, 0, 0, 0, 2, 0, 2, 0}},
        {0xFFFF, 0xFFFF, "X=B2..C3", {0, 0, 0, 0, 2, 0, 2, 0}},
        {5, 9, "X=B2..C3", {0, 0, 0, 0, 5, 0, 9, 0}},
        {5, 1, "X=B2..C3", {0, 0, 0, 0, 5, 0, 2, 0}},
        {0, 0, "X=A1..IV8192", {0, 0, 0, 0, 255, 0, 0xFF, 0x1F}},
    };
    for (const auto& c : cases) {
        Sheet sheet;
        // The worksheet has no cells, so only the name can make the range grow.
        addStart(sheet, WorksheetKind::Wk1, c.endColumn, c.endRow, {});
        addEof(sheet);
        writeFile("SHEET.WK1", sheet.bytes);
        ASSERT_EQ(namerange({"SHEET.WK1", c.setting}).status, 0) << c.setting;
        const std::vector<Record> records = parseRecords(fileBytes("SHEET.WK1"));
        // The RANGE is the second record, right after BOF.
        ASSERT_GE(records.size(), 2u);
        EXPECT_EQ(records[1].body, c.range) << c.endColumn << " " << c.endRow << " " << c.setting;
    }
}

Bytes withoutLastByte(WorksheetKind kind) {
    Bytes bytes = unnamedSheet(kind);
    // Leaves 3 of the EOF record's 4 bytes, too few for a record's code and length.
    bytes.pop_back();
    return bytes;
}
Bytes recordPastTheEnd(WorksheetKind kind) {
    Bytes bytes = unnamedSheet(kind);
    // The new last record announces 3 bytes of body, and the cut after it leaves only 1. Its code
    // and length are whole, so the message can give the 3.
    bytes.resize(bytes.size() - 4);  // no EOF
    appendRecord(bytes, 0x2F, {1, 2, 3});
    bytes.resize(bytes.size() - 2);
    return bytes;
}
Bytes withoutEof(WorksheetKind kind) {
    Bytes bytes = unnamedSheet(kind);
    // The file now ends exactly between two records, which sets this case apart from one that ends
    // inside a record.
    bytes.resize(bytes.size() - 4);
    return bytes;
}
Bytes shortCell(WorksheetKind kind) {
    Sheet sheet;
    addStart(sheet, kind, 0, 0, {});
    // The body holds the format byte and the two bytes of the column, but nothing of the row.
    addRecord(sheet, opcode::kNumber, {0xFF, 0, 0});
    addEof(sheet);
    return sheet.bytes;
}
Bytes cellBeyondIv(WorksheetKind kind) {
    Sheet sheet;
    addStart(sheet, kind, 0, 0, {});
    // Column IV is 255 counted from 0, so 256 is the first one beyond it.
    addNumber(sheet, 0xFF, 256, 0, 1);
    addEof(sheet);
    return sheet.bytes;
}
Bytes shortName(WorksheetKind kind) {
    Sheet sheet;
    addStart(sheet, kind, 0, 0, {});
    // The name and its closing zero are there but the corners are not. The case that uses this
    // gives no edits, so a mere listing has to refuse it as well.
    addRecord(sheet, opcode::kName, {'X', 0, 0, 0});
    addEof(sheet);
    return sheet.bytes;
}
// Ignores the kind asked for, so that the content contradicts the .WK1 extension.
Bytes wksInside(WorksheetKind) { return unnamedSheet(WorksheetKind::Wks); }
Bytes password(WorksheetKind kind) {
    Sheet sheet;
    addBof(sheet, kind);
    // No RANGE follows BOF here, yet the message expected is the one about the password.
    addRecord(sheet, opcode::kPassword, {1, 2, 3, 4});
    addEof(sheet);
    return sheet.bytes;
}
// Read as a record, these bytes would announce a body far longer than the file. The message
// expected is about the file's type, so the start of the file has to be judged before its records
// are walked.
Bytes notAWorksheet(WorksheetKind) { return {'h', 'e', 'l', 'l', 'o', '\n'}; }

struct RefusalCase {
    const char* what;
    Bytes (*build)(WorksheetKind);
    std::vector<std::string> arguments;  // SHEET.WK1 is the worksheet; EXISTS.WK1 is there too
    std::string err;
};

// Stops before the row number because the last row depends on the kind: the cases add 8192 for a
// WK1 and 2048 for a WKS. It must stay above kRefusals, which is built from it, as objects in one
// source file are initialised in the order they are defined.
const std::string kCornersMessage = ": the corners are not two cells of the worksheet (A1 to IV";

// Limits are tried one step past the last good value: 16 characters, column IW, row 8193 in a WK1,
// row 2049 in a WKS. The name given twice is X in a setting and x after --delete, so the check
// ignores case and spans both kinds of edit.
const RefusalCase kRefusals[] = {
    {"a blank in a name",
     namedSheet,
     {"SHEET.WK1", "A B=A1..B2"},
     "namerange: SHEET.WK1: A B=A1..B2: a range name has 1 to 15 characters, no blanks\n"},
    {"a name of 16 characters",
     namedSheet,
     {"SHEET.WK1", "ABCDEFGHIJKLMNOP=A1"},
     "namerange: SHEET.WK1: ABCDEFGHIJKLMNOP=A1: a range name has 1 to 15 characters, no blanks\n"},
    {"an empty name",
     namedSheet,
     {"SHEET.WK1", "=A1"},
     "namerange: SHEET.WK1: =A1: a range name has 1 to 15 characters, no blanks\n"},
    {"no corners", namedSheet, {"SHEET.WK1", "X"}, "namerange: SHEET.WK1: X is not NAME=CORNERS\n"},
    {"a column beyond IV",
     namedSheet,
     {"SHEET.WK1", "X=A1..IW2"},
     "namerange: SHEET.WK1: X=A1..IW2" + kCornersMessage + "8192) such as A1..C10\n"},
    {"row 0",
     namedSheet,
     {"SHEET.WK1", "X=A0"},
     "namerange: SHEET.WK1: X=A0" + kCornersMessage + "8192) such as A1..C10\n"},
    {"a row beyond a WK1",
     namedSheet,
     {"SHEET.WK1", "X=A1..B8193"},
     "namerange: SHEET.WK1: X=A1..B8193" + kCornersMessage + "8192) such as A1..C10\n"},
    {"a row beyond a WKS",
     namedSheet,
     {"SHEET.WKS", "X=A2049"},
     "namerange: SHEET.WKS: X=A2049" + kCornersMessage + "2048) such as A1..C10\n"},
    {"corners that are no cells",
     namedSheet,
     {"SHEET.WK1", "X=A1-B2"},
     "namerange: SHEET.WK1: X=A1-B2" + kCornersMessage + "8192) such as A1..C10\n"},
    {"a name given twice",
     namedSheet,
     {"SHEET.WK1", "X=A1", "--delete", "x"},
     "namerange: SHEET.WK1: the name X is given twice\n"},
    {"a name to remove that is not there",
     namedSheet,
     {"SHEET.WK1", "--delete", "NOPE"},
     "namerange: SHEET.WK1 has no range named NOPE\n"},
    {"an unknown option",
     namedSheet,
     {"SHEET.WK1", "--bogus"},
     "namerange: SHEET.WK1: unknown option or option without its value '--bogus'\n"
     "Try 'namerange --help' for more information.\n"},
    {"--output without its value",
     namedSheet,
     {"SHEET.WK1", "X=A1", "--output"},
     "namerange: SHEET.WK1: unknown option or option without its value '--output'\n"
     "Try 'namerange --help' for more information.\n"},
    {"a worksheet not there", namedSheet, {"GONE.WK1", "X=A1"}, "namerange: GONE.WK1 not found.\n"},
    {"a kind it does not know",
     namedSheet,
     {"SHEET.WK3", "X=A1"},
     "namerange: SHEET.WK3 is not named as a worksheet (.WKS, .WK1, .WRK or .WR1).\n"},
    {"an output of another kind",
     namedSheet,
     {"SHEET.WK1", "X=A1", "--output", "OUT.WKS"},
     "namerange: the output OUT.WKS must be a .WK1 worksheet, as SHEET.WK1 is\n"},
    {"an output that exists",
     namedSheet,
     {"SHEET.WK1", "X=A1", "--output", "EXISTS.WK1"},
     "namerange: EXISTS.WK1 exists; namerange does not replace it\n"},
    {"a file that ends inside a record",
     withoutLastByte,
     {"SHEET.WK1", "X=A1"},
     "namerange: SHEET.WK1 ends inside a record.\n"},
    {"a record running past the end",
     recordPastTheEnd,
     {"SHEET.WK1", "X=A1"},
     "namerange: SHEET.WK1: a record of 3 bytes runs past the end of the file.\n"},
    {"no EOF record",
     withoutEof,
     {"SHEET.WK1", "X=A1"},
     "namerange: SHEET.WK1 ends without its EOF record.\n"},
    {"a cell record too short",
     shortCell,
     {"SHEET.WK1", "X=A1"},
     "namerange: SHEET.WK1 holds a cell record too short for its cell.\n"},
    {"a cell beyond column IV",
     cellBeyondIv,
     {"SHEET.WK1", "X=A1"},
     "namerange: SHEET.WK1 holds a cell beyond column IV.\n"},
    {"a name record too short",
     shortName,
     {"SHEET.WK1"},
     "namerange: SHEET.WK1 holds a name record too short for its corners.\n"},
    {"a WKS named .WK1",
     wksInside,
     {"SHEET.WK1", "X=A1"},
     "namerange: The internal type of the file SHEET.WK1 does not match its filename extension.\n"},
    {"a password",
     password,
     {"SHEET.WK1", "X=A1"},
     "namerange: The worksheet SHEET.WK1 is marked as having been saved with the password "
     "option. It cannot be processed in this form. Please resave.\n"},
    {"no worksheet at all",
     notAWorksheet,
     {"SHEET.WK1"},
     "namerange: The internal type of the file SHEET.WK1 does not match its filename extension.\n"},
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

class Refusals : public ::testing::TestWithParam<RefusalCase> {
protected:
    const InScratchFolder folder_{"namerange-refusals"};
};

TEST_P(Refusals, SayWhyAndLeaveEveryFileAsItWas) {
    const RefusalCase& c = GetParam();
    const std::string worksheet = c.arguments[0];
    // SHEET.WK3 has no known kind but still needs a file with content, so that the refusal comes
    // from its name and not from a missing file.
    const auto kind = worksheet::worksheetKindOf(worksheet).value_or(WorksheetKind::Wk1);
    const Bytes source = c.build(kind);
    if (worksheet != "GONE.WK1") writeFile(worksheet, source);
    writeFile("EXISTS.WK1", "something else\n");
    // Taken after the test's own files are written, so a stray output or temporary file shows up
    // as a difference.
    const std::vector<std::string> before = filesIn(".");
    const Outcome run = namerange(c.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(filesIn("."), before);
    if (worksheet != "GONE.WK1") {
        EXPECT_EQ(fileBytes(worksheet), source);
    }
    EXPECT_EQ(fileText("EXISTS.WK1"), "something else\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusals, ::testing::ValuesIn(kRefusals), [](const auto& testInfo) {
    return namerange_test::caseName(testInfo.param.what);
});

TEST(Namerange, AnswersHelpAndVersion) {
    const Outcome help = namerange({"--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only at the start, so this checks how the help
    // begins.
    EXPECT_EQ(help.out.rfind("Usage: namerange WORKSHEET", 0), 0u) << help.out;
    EXPECT_EQ(namerange({"--version"}).out, "namerange 1.0\n");
    const Outcome bare = namerange({});
    EXPECT_EQ(bare.status, 1);
    // Without arguments the same help text goes to err, and the status is 1.
    EXPECT_EQ(bare.err, help.out);
}

// --output alone writes the normalised copy, the names as they were.
TEST(Namerange, WritesANormalisedCopyWithoutEdits) {
    const InScratchFolder folder("namerange-copy");
    Sheet sheet;
    addBof(sheet, WorksheetKind::Wk1);
    // The 8 bytes of the corners with 4 more after them. No CPI record follows, so the copy needs
    // both corrections that are reported below.
    addRecord(sheet, opcode::kRange, {0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9});
    addName(sheet, "DEPTH", 0, 0, 0, 0, false);
    addNumber(sheet, 0xFF, 0, 0, 32);
    addEof(sheet);
    writeFile("SHEET.WK1", sheet.bytes);
    const Outcome copied = namerange({"SHEET.WK1", "--output", "COPY.WK1"});
    EXPECT_EQ(copied.status, 0);
    EXPECT_EQ(copied.err,
              "namerange: SHEET.WK1: RANGE record of 12 bytes written as 8\n"
              "namerange: SHEET.WK1: CPI record built\n");
    // With --output the source keeps its old form; only the copy is normalised.
    EXPECT_EQ(fileBytes("SHEET.WK1"), sheet.bytes);
    EXPECT_EQ(namerange({"COPY.WK1"}).out, "DEPTH\tA1..A1\n");
    // The copy is already in normal form, so a second pass has nothing to report.
    EXPECT_EQ(namerange({"COPY.WK1", "--output", "AGAIN.WK1"}).err, "");
}

// A worksheet reached through a symlink is rewritten where the link points; the link stays.
TEST(Namerange, WritesThroughASymlinkAndKeepsIt) {
    const InScratchFolder folder("namerange-symlink");
    std::filesystem::create_directory("real");
    writeFile("real/SHEET.WK1", unnamedSheet(WorksheetKind::Wk1));
    std::filesystem::create_symlink("real/SHEET.WK1", "LINK.WK1");
    ASSERT_EQ(namerange({"LINK.WK1", "X=A1..B2"}).status, 0);
    // Renaming a new file onto the link's own path would have replaced the link with a plain file.
    EXPECT_TRUE(std::filesystem::is_symlink("LINK.WK1"));
    EXPECT_EQ(namerange({"real/SHEET.WK1"}).out, "X\tA1..B2\n");
    EXPECT_EQ(filesIn("real"), std::vector<std::string>{"SHEET.WK1"});
}

// namerange rewriting a worksheet another writer is at work on: it waits a moment for that writer
// and then edits the worksheet as that writer left it, or refuses with the worksheet untouched;
// no edit is lost without a word.
struct TwoWritersCase {
    const char* what;
    // The two values lie on either side of the time namerange is prepared to wait: 200 ms is
    // within it, 1500 ms beyond it.
    std::chrono::milliseconds firstHolds;
    int status;
    std::string err;
    std::string listing;  // of S.WKS afterwards
};

TEST(TwoWriters, TheSecondWaitsForTheFirstOrRefuses) {
    const TwoWritersCase cases[] = {
        {"the first is done within the wait: both names", 200ms, 0, "",
         "AAA\tA1..A1\nBBB\tB1..B1\n"},
        {"the first holds on: the second refuses", 1500ms, 1,
         "namerange: S.WKS is held by another program writing it; nothing was changed\n",
         "AAA\tA1..A1\n"},
    };
    for (const TwoWritersCase& c : cases) {
        SCOPED_TRACE(c.what);
        const InScratchFolder folder("namerange-two");
        writeFile("S.WKS", unnamedSheet(WorksheetKind::Wks));
        // This run only produces the bytes the first writer will put in place. The worksheet is
        // then reset, so that AAA is missing while the second run waits; had that run read the
        // worksheet before its wait, its rewrite would lose AAA.
        ASSERT_EQ(namerange({"S.WKS", "AAA=A1"}).status, 0);
        const std::string firstResult = fileText("S.WKS");
        writeFile("S.WKS", unnamedSheet(WorksheetKind::Wks));
        Outcome second;
        {
            // The first writer puts its result in place before it lets go.
            LockHolder first("S.WKS", c.firstHolds, firstResult);
            // Runs while the first writer still holds the worksheet. The block ends before the
            // checks because both cases expect the first writer's AAA in the listing, even where
            // this run was refused.
            second = namerange({"S.WKS", "BBB=B1"});
        }
        EXPECT_EQ(second.status, c.status);
        EXPECT_EQ(second.err, c.err);
        EXPECT_EQ(namerange({"S.WKS"}).out, c.listing);
        EXPECT_EQ(filesIn("."), std::vector<std::string>{"S.WKS"});
    }
}

// Only a rewrite in place takes the worksheet: a listing, or an edit written to another file,
// reads it while another program holds it.
TEST(TwoWriters, AReaderIsNotHeldUp) {
    const InScratchFolder folder("namerange-two");
    writeFile("S.WKS", unnamedSheet(WorksheetKind::Wks));
    // Held for as long as in the case above where a rewrite is refused, so a listing or copy that
    // tried to take the worksheet would fail here and not merely be slow. No result is handed
    // over, so the worksheet should stay as it is.
    LockHolder first("S.WKS", 1500ms);
    EXPECT_EQ(namerange({"S.WKS"}).out, "S.WKS has no named ranges.\n");
    const Outcome copy = namerange({"S.WKS", "AAA=A1", "--output", "T.WKS"});
    EXPECT_EQ(copy.status, 0) << copy.err;
    EXPECT_EQ(fileBytes("S.WKS"), unnamedSheet(WorksheetKind::Wks));
}

}  // namespace
