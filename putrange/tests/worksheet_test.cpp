/*
 * Checks the worksheet functions one at a time, without running the putrange program. Reading is
 * tested on small sheets built in memory, written to a scratch file and opened through a reader;
 * the reader's position matters, so some tests seek or rewind before the call. Writing is tested
 * by encoding into memory and comparing every byte with a record spelled out by hand. Functions
 * that can refuse a file get a string stream for their message, and the tests compare its text as
 * well as the returned bool.
 */
#include "worksheet/worksheet.h"
#include "putrange/tests/putrange_runs.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using namespace worksheet;
using namespace rwtest;

// Case doesn't matter, and everything after the first dot of the file name counts: x.y.wk1 has the
// extension .y.wk1 and so no kind. Dots in folder names are passed over, as dir.d/x.wk1 shows.
TEST(WorksheetKinds, ComeFromTheTextAfterTheFirstDot) {
    struct {
        const char* name;
        std::optional<WorksheetKind> kind;
    } cases[] = {
        {"a.wks", WorksheetKind::Wks}, {"A.WK1", WorksheetKind::Wk1},
        {"x.wrk", WorksheetKind::Wrk}, {"x.Wr1", WorksheetKind::Wr1},
        {"x.wk3", std::nullopt},       {"x", std::nullopt},
        {"x.y.wk1", std::nullopt},     {"dir.d/x.wk1", WorksheetKind::Wk1},
        {"x.", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(worksheetKindOf(c.name), c.kind) << c.name;
    // The extension keeps its dot and its case, so it can be put on another name unchanged.
    EXPECT_EQ(extensionOf("src.Wk1"), ".Wk1");
    EXPECT_EQ(extensionOf("dir.d/name"), "");
}

// A sheet on disk with a reader open on it. Members are destroyed in reverse order, so the reader
// goes before the folder its file lies in.
struct SheetFile {
    ScratchDir dir;
    WorksheetReader reader;
    std::ostringstream err;
    void open(const Sheet& sheet) {
        writeFile(dir / "s.wk1", sheet.bytes);
        // A failed ASSERT returns from open only; the calling test goes on with a reader that
        // isn't open.
        ASSERT_TRUE(openWorksheet(reader, dir / "s.wk1"));
    }
};

TEST(CheckFileKind, MatchesTheBofVersionAgainstTheExtension) {
    struct {
        std::uint16_t version;
        WorksheetKind kind;
        bool passes;
    } cases[] = {
        {0x0404, WorksheetKind::Wk1, false}, {0x0406, WorksheetKind::Wk1, true},
        {0x0406, WorksheetKind::Wr1, true},  {0x0405, WorksheetKind::Wrk, true},
        {0x0404, WorksheetKind::Wks, true},  {0x0406, WorksheetKind::Wks, false},
    };
    for (const auto& c : cases) {
        SheetFile f;
        Sheet s;
        // The version is stored low byte first: 0x0406 becomes 06 04. Only the low byte is taken
        // from the case, as the high one is 04 in all of them. WK1 and WR1 share 0x0406, so the
        // version can't tell those two apart.
        addRecord(s, 0x00, {static_cast<std::uint8_t>(c.version), 0x04});
        addEof(s);
        f.open(s);
        EXPECT_EQ(checkFileKind(f.reader, c.kind, "s.wk1", f.err), c.passes);
        EXPECT_EQ(f.err.str(), c.passes ? ""
                                        : "The internal type of the file s.wk1\n"
                                          "does not match its filename extension.\n");
    }
    SheetFile shortFile;
    // The file ends inside the first record's header, after the opcode and half of the length.
    // That must count as a failed check.
    shortFile.open(Sheet{{0x00, 0x00, 0x02}});
    EXPECT_FALSE(checkFileKind(shortFile.reader, WorksheetKind::Wk1, "s.wk1", shortFile.err));
}

TEST(CheckPassword, RefusesAPasswordRecordAfterBof) {
    SheetFile f;
    Sheet s;
    addBof(s, WorksheetKind::Wk1);
    addRecord(s, 0x4B, {1, 2, 3, 4});
    addEof(s);
    f.open(s);
    EXPECT_FALSE(checkPassword(f.reader, "s.wk1", f.err));
    EXPECT_EQ(f.err.str(),
              "The worksheet s.wk1 is marked as having\n"
              "been saved with the password option.  It cannot\n"
              "be processed in this form. Please resave.\n");
    SheetFile g;
    Sheet t;
    addStart(t, WorksheetKind::Wk1, 0, 0);
    addEof(t);
    g.open(t);
    EXPECT_TRUE(checkPassword(g.reader, "s.wk1", g.err));
}

// A case that is found must store its range with the corners 1, 2, 3, 4, since the test compares
// with these fixed numbers.
struct FindCase {
    const char* what;
    Sheet sheet;
    std::string name;
    bool found;
};

std::vector<FindCase> findCases() {
    std::vector<FindCase> cases;
    auto start = [] {
        Sheet s;
        addStart(s, WorksheetKind::Wk1, 5, 5);
        return s;
    };
    {
        Sheet s = start();
        addName(s, "OTHER", 0, 0, 0, 0);
        addName(s, "RESULTS", 1, 2, 3, 4);
        addNumber(s, 0xFF, 0, 0, 1);
        addEof(s);
        // Three searches of one sheet show that the whole name has to match: neither RESULT nor
        // RESULTSX may find RESULTS.
        cases.push_back({"in the run of names", s, "RESULTS", true});
        cases.push_back({"a prefix of a stored name", s, "RESULT", false});
        cases.push_back({"a stored name's prefix of it", s, "RESULTSX", false});
    }
    {
        Sheet s = start();
        // The last argument, false, writes the older NAME record, which must be found just like
        // the default one.
        addName(s, "RESULTS", 1, 2, 3, 4, false);
        addEof(s);
        cases.push_back({"a NAME record", s, "RESULTS", true});
    }
    {
        Sheet s = start();
        // The search ends at the first cell, so a name stored after it is never reached.
        addNumber(s, 0xFF, 0, 0, 1);
        addName(s, "RESULTS", 1, 2, 3, 4);
        addEof(s);
        cases.push_back({"after the first cell", s, "RESULTS", false});
    }
    {
        Sheet s = start();
        addName(s, "A", 0, 0, 0, 0);
        // Any other record between two names ends the run, and RESULTS behind it stays unfound
        // although no cell has come yet.
        addRecord(s, 0x29, {0x27});
        addName(s, "RESULTS", 1, 2, 3, 4);
        addEof(s);
        cases.push_back({"in a second run of names", s, "RESULTS", false});
    }
    {
        Sheet s = start();
        addEof(s);
        cases.push_back({"no names, no cells", s, "RESULTS", false});
    }
    {
        Sheet s = start();
        addName(s, "results", 1, 2, 3, 4);
        addEof(s);
        cases.push_back({"stored in lower case", s, "RESULTS", false});
    }
    {
        Sheet s = start();
        // The name field is 16 bytes long, so 16 characters leave no room for the ending zero, and
        // such a name can't be found.
        addName(s, "ABCDEFGHIJKLMNOP", 1, 2, 3, 4);
        addEof(s);
        cases.push_back({"16 characters", s, "ABCDEFGHIJKLMNOP", false});
    }
    {
        Sheet s = start();
        // Four bytes can hold the name R but not the field and corners that belong to it. The
        // search must pass over this record and go on to the complete one with the same name.
        addRecord(s, 0x47, {'R', 0, 0, 0});
        addName(s, "R", 1, 2, 3, 4);
        addEof(s);
        cases.push_back({"after a name record too short for its corners", s, "R", true});
    }
    {
        Sheet s = start();
        addName(s, "RESULTS", 1, 2, 3, 4);
        // No end record was added, so the cut falls in the name record itself: it announces 25
        // bytes and 22 are there. The name is complete, but its last corner isn't.
        s.bytes.erase(s.bytes.end() - 3, s.bytes.end());
        cases.push_back({"in a record cut short by the end of file", s, "RESULTS", false});
    }
    return cases;
}

TEST(FindRange, SearchesTheOneRunOfNamesBeforeTheCells) {
    for (const FindCase& c : findCases()) {
        SheetFile f;
        f.open(c.sheet);
        RangeCorners range;
        EXPECT_EQ(findRange(f.reader, c.name, "s.wk1", range, f.err), c.found) << c.what;
        if (c.found) {
            // Four different numbers, so that swapped corners or swapped columns and rows would
            // show.
            EXPECT_EQ(range.startColumn, 1);
            EXPECT_EQ(range.startRow, 2);
            EXPECT_EQ(range.endColumn, 3);
            EXPECT_EQ(range.endRow, 4);
            EXPECT_EQ(f.err.str(), "");
        } else {
            EXPECT_EQ(f.err.str(), "The range " + c.name + " was not found in the\nfile s.wk1\n")
                << c.what;
        }
    }
}

// The last column is 255 in these cases, while the last row depends on the kind: 2047 for WKS and
// 8191 for WK1. The same corner at row 2047 is therefore refused in a WKS file and accepted in a
// WK1 file, and row 8190 is still one short of the end.
TEST(CheckCorner, RefusesARangeEndingAtTheLastCell) {
    struct {
        WorksheetKind kind;
        std::uint16_t endRow;
        bool passes;
    } cases[] = {
        {WorksheetKind::Wks, 2047, false},
        {WorksheetKind::Wk1, 8191, false},
        {WorksheetKind::Wk1, 2047, true},
        {WorksheetKind::Wr1, 8190, true},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(checkCorner({0, 0, 255, c.endRow}, c.kind, "R", err), c.passes);
        EXPECT_EQ(err.str(), c.passes ? ""
                                      : "The range R was found to contain\n"
                                        "the lower right corner cell of the worksheet.\n"
                                        "This is assumed to be an error.\n");
    }
}

// Closes the writer before returning, so that the bytes are complete. The checks are EXPECT
// because ASSERT can't be used in a function that returns a value.
Bytes encoded(const std::function<bool(ByteWriter&)>& encode) {
    Bytes memory;
    ByteWriter w;
    openMemoryWriter(w, memory);
    EXPECT_TRUE(encode(w));
    EXPECT_TRUE(closeWriter(w));
    return memory;
}

TEST(Encoders, WriteTheirRecordsByteForByte) {
    CellValue number;
    number.kind = CellKind::Number;
    // The length counts the five bytes of format, column and row ahead of the body: 5 + 8 = 13
    // here, and 5 + 3 = 8 for the label below.
    number.recordLength = 13;
    number.bodyLength = 8;
    // 1.0 as a double, lowest byte first.
    const std::uint8_t one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    std::copy(std::begin(one), std::end(one), number.body.begin());
    CellValue label;
    label.kind = CellKind::Label;
    label.recordLength = 8;
    label.bodyLength = 3;
    // A label's body is its prefix character, its text and an ending zero.
    label.body[0] = '^';
    label.body[1] = 'A';
    label.body[2] = 0;
    // The table is indexed by column and each entry holds used, first row and last row. The CPI
    // record lists the used columns in rising order, six bytes each, so these two make a length of
    // 12 with column 0 first.
    ColumnTable table{};
    table[2] = {true, 1, 7};
    table[0] = {true, 0, 3};
    std::ostringstream err;

    struct {
        const char* what;
        Bytes bytes;
        Bytes expected;
    } cases[] = {
        {"NUMBER",
         encoded([&](ByteWriter& w) { return writeCell(w, number, 0x02, 0x0103, 7); }),
         {0x0E, 0, 13, 0, 0x02, 0x03, 0x01, 7, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"LABEL",
         encoded([&](ByteWriter& w) { return writeCell(w, label, 0xFF, 1, 2); }),
         {0x0F, 0, 8, 0, 0xFF, 1, 0, 2, 0, '^', 'A', 0}},
        {"empty data cell, format FF",
         encoded([&](ByteWriter& w) { return writeCell(w, CellValue{}, 0xFF, 1, 2); }),
         {}},
        {"empty data cell, format 02",
         encoded([&](ByteWriter& w) { return writeCell(w, CellValue{}, 0x02, 1, 2); }),
         {0x0C, 0, 5, 0, 0x02, 1, 0, 2, 0}},
        {"BLANK",
         encoded([&](ByteWriter& w) { return writeBlank(w, 0x71, 4, 0x0201); }),
         {0x0C, 0, 5, 0, 0x71, 4, 0, 0x01, 0x02}},
        {"BLANK of format FF",
         encoded([&](ByteWriter& w) { return writeBlank(w, 0xFF, 4, 5); }),
         {}},
        {"RANGE",
         encoded([&](ByteWriter& w) {
             // The end column is 0xFFFF, to show that the value is written as it stands.
             return writeRangeRecord(w, {1, 2, 0xFFFF, 4});
         }),
         {0x06, 0, 8, 0, 1, 0, 2, 0, 0xFF, 0xFF, 4, 0}},
        {"CPI",
         encoded([&](ByteWriter& w) { return writeCpi(w, table, err); }),
         {0x96, 0, 12, 0, 0, 0, 0, 0, 3, 0, 2, 0, 1, 0, 7, 0}},
        {"CPI of nothing",
         encoded([&](ByteWriter& w) { return writeCpi(w, ColumnTable{}, err); }),
         {0x96, 0, 0, 0}},
        {"NAME",
         encoded([&](ByteWriter& w) {
             // WKS gets the NAME record: 16 bytes of name padded with zeros and four corner words,
             // 24 bytes in all.
             return writeNameRecord(w, WorksheetKind::Wks, "AB", {0, 0, 1, 2});
         }),
         {0x0B, 0, 24, 0, 'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0,
          0,    0, 0,  0, 0,   0,   0, 0, 0, 0, 1, 0, 2, 0}},
        {"NNAME of one cell",
         encoded([&](ByteWriter& w) {
             // The other kinds get a 25th byte, which is 0 when both corners are the same cell.
             return writeNameRecord(w, WorksheetKind::Wr1, "AB", {0, 0, 0, 0});
         }),
         {0x47, 0, 25, 0, 'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0,    0, 0,  0, 0,   0,   0, 0, 0, 0, 0, 0, 0, 0}},
        {"NNAME of a range",
         encoded([&](ByteWriter& w) {
             // The end row differs from the start row, so the last byte is 1.
             return writeNameRecord(w, WorksheetKind::Wk1, "AB", {0, 0, 0, 0xFFFF});
         }),
         {0x47, 0, 25, 0, 'A', 'B', 0, 0, 0, 0, 0, 0,    0,    0, 0,
          0,    0, 0,  0, 0,   0,   0, 0, 0, 0, 0, 0xFF, 0xFF, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstDifference(c.bytes, c.expected), -1) << c.what;
    }
    EXPECT_EQ(err.str(), "");
}

TEST(Encoders, ReportAWriteErrorOfTheDestination) {
    ByteWriter w;
    // On Linux, /dev/full opens normally and fails writes with "no space left on device".
    ASSERT_TRUE(openWriter(w, "/dev/full", true));
    std::ostringstream err;
    ColumnTable table{};
    // One entry makes a record of ten bytes, so the loop hands over at most 500,000 bytes and ends
    // even if no error ever shows.
    table[0] = {true, 0, 0};
    // The buffer hides the error until it is handed to the file.
    for (int i = 0; i < 50000 && !w.failed; ++i) writeCpi(w, table, err);
    EXPECT_TRUE(w.failed);
    EXPECT_NE(err.str().find("Disk error or out of disk space while writing CPI."),
              std::string::npos);
    closeWriter(w);
}

// The first pair is the end corner stored in the sheet, the second the furthest cell of the data,
// the third the end corner to be written.
struct DimensionsCase {
    const char* what;
    std::uint16_t endColumn, endRow;
    bool hasValues;
    std::uint16_t maxColumn, maxRow;
    std::uint16_t expectedColumn, expectedRow;
};

// 0xFFFF in the end corner stands for a sheet without cells, so it must not win as the larger
// number: the data's 3, 9 replaces it. Otherwise each coordinate takes its own maximum: 10, 5 with
// data to 3, 9 gives 10, 9.
TEST(UpdateDimensions, WidensTheEndCornerToTheData) {
    const DimensionsCase cases[] = {
        {"no cells yet", 0xFFFF, 0xFFFF, true, 3, 9, 3, 9},
        {"data without values", 0xFFFF, 0xFFFF, false, 3, 9, 0xFFFF, 0xFFFF},
        {"data inside", 10, 20, true, 3, 9, 10, 20},
        {"data beyond in rows only", 10, 5, true, 3, 9, 10, 9},
    };
    for (const auto& c : cases) {
        SheetFile f;
        Sheet s;
        addBof(s, WorksheetKind::Wk1);
        addRange(s, 1, 2, c.endColumn, c.endRow);
        addEof(s);
        f.open(s);
        // BOF takes six bytes, four of header and two of version, so the reader now stands at the
        // RANGE record that updateDimensions expects next.
        ASSERT_TRUE(seekReader(f.reader.in, 6));
        RangeDataSummary summary;
        summary.hasValues = c.hasValues;
        summary.maxColumn = c.maxColumn;
        summary.maxRow = c.maxRow;
        Bytes out = encoded(
            [&](ByteWriter& w) { return updateDimensions(f.reader, w, summary, "s.wk1", f.err); });
        // The start corner 1, 2 is copied as it was; only the end corner may move.
        Bytes expected = {0x06, 0, 8, 0, 1, 0, 2, 0};
        for (std::uint16_t word : {c.expectedColumn, c.expectedRow}) {
            expected.push_back(static_cast<std::uint8_t>(word & 0xFF));
            expected.push_back(static_cast<std::uint8_t>(word >> 8));
        }
        EXPECT_EQ(firstDifference(out, expected), -1) << c.what;
    }
    // No RANGE after BOF, or one whose length would put the later records out of step.
    for (const Bytes& record : {Bytes{0x01, 0, 0, 0}, Bytes{0x06, 0, 6, 0, 0, 0, 0, 0, 1, 0}}) {
        SheetFile f;
        Sheet s;
        addBof(s, WorksheetKind::Wk1);
        s.bytes.insert(s.bytes.end(), record.begin(), record.end());
        addEof(s);
        f.open(s);
        ASSERT_TRUE(seekReader(f.reader.in, 6));
        // The writer is opened by hand here because encoded would report the expected failure as
        // an error.
        ByteWriter w;
        Bytes memory;
        openMemoryWriter(w, memory);
        EXPECT_FALSE(updateDimensions(f.reader, w, RangeDataSummary{}, "s.wk1", f.err));
        EXPECT_EQ(f.err.str(), "s.wk1: error in DIM area.\n");
    }
}

// A CPI body is a row of six-byte entries, so length 0 is good and 7 is not. Column 256 is refused
// because columns end at 255.
TEST(ReadCpi, MergesTheSourceEntriesIntoTheTable) {
    struct {
        const char* what;
        Bytes record;
        bool good;
    } cases[] = {
        {"length 0", {0x96, 0, 0, 0}, true},
        {"length 7", {0x96, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"column 256", {0x96, 0, 6, 0, 0, 1, 0, 0, 0, 0}, false},
        {"cut short", {0x96, 0, 6, 0, 0, 0}, false},
        {"not a CPI", {0x29, 0, 1, 0, 0x27}, false},
        {"two entries", {0x96, 0, 12, 0, 2, 0, 0, 0, 9, 0, 5, 0, 4, 0, 4, 0}, true},
    };
    for (const auto& c : cases) {
        SheetFile f;
        // The record is the whole file, with no BOF, so readCpi finds it at the reader's starting
        // position.
        writeFile(f.dir / "c.wk1", c.record);
        ASSERT_TRUE(openWorksheet(f.reader, f.dir / "c.wk1"));
        ColumnTable table{};
        // Column 2 already has rows 3 to 20. Merging the record's 0 to 9 must give 0 to 20, not
        // replace the entry, while the unused column 5 simply takes rows 4 to 4.
        table[2] = {true, 3, 20};
        EXPECT_EQ(readCpi(f.reader, table, "s.wk1", f.err), c.good) << c.what;
        EXPECT_EQ(f.err.str(), c.good ? "" : "s.wk1: error in CPI area.\n") << c.what;
        // These checks hang on the case's text: if it is reworded above, they no longer run.
        if (std::string(c.what) == "two entries") {
            EXPECT_EQ(table[2].firstRow, 0);
            EXPECT_EQ(table[2].lastRow, 20);
            EXPECT_TRUE(table[5].used);
            EXPECT_EQ(table[5].firstRow, 4);
            EXPECT_EQ(table[5].lastRow, 4);
        }
    }
}

TEST(ReadingCells, GivesEveryKindOfValue) {
    SheetFile f;
    Sheet s;
    addStart(s, WorksheetKind::Wk1, 5, 5);
    addName(s, "R", 0, 0, 5, 5);
    addInteger(s, 0xFF, 0, 0, -12);
    addNumber(s, 0x02, 1, 0, 2.5);
    addLabel(s, 0xFF, 2, 0, '^', "mid");
    addFormula(s, 0xFF, 3, 0, 42.0);
    // The text result of the formula at the same cell. It is a record of its own and counts as one
    // of the six cells below.
    addString(s, 0xFF, 3, 0, "text");
    addBlank(s, 0x71, 4, 0);
    addEof(s);
    f.open(s);
    ASSERT_TRUE(lookUpRange(f.reader, "R").has_value());
    // The name search has moved the reader on, so the walk over the records starts again from the
    // beginning.
    ASSERT_TRUE(rewindWorksheet(f.reader));
    std::vector<CellContent> cells;
    while (nextRecord(f.reader) && f.reader.currentOpcode != opcode::kEof) {
        if (!isCellRecord(f.reader.currentOpcode)) continue;
        // The header has to be read before the content, which follows it in the record.
        ASSERT_TRUE(readCellHeader(f.reader));
        CellContent content;
        ASSERT_TRUE(readCellContent(f.reader, content));
        cells.push_back(content);
    }
    ASSERT_EQ(cells.size(), 6u);
    // An integer record gives its value in the same field as a number record.
    EXPECT_EQ(cells[0].number, -12);
    EXPECT_EQ(cells[1].number, 2.5);
    EXPECT_EQ(cells[2].prefix, '^');
    EXPECT_EQ(cells[2].text, "mid");
    EXPECT_EQ(cells[3].opcode, opcode::kFormula);
    EXPECT_EQ(cells[3].number, 42.0);
    EXPECT_EQ(cells[4].text, "text");
    EXPECT_EQ(cells[5].opcode, opcode::kBlank);
}

}  // namespace
