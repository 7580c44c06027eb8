/*
 * Runs the range writer on small worksheets built in memory and compares the destination with
 * lists worked out by hand. runMerge writes the source and the data into a scratch folder, calls
 * the writer in-process, checks that the source is unchanged and parses the destination if there
 * is one. describeAll turns its cells into text lines, and words lays out 16-bit values for
 * comparing record bodies. Tests that index the records first assert status 0, because a run
 * without a destination leaves the vectors empty. The last test calls prepareMerge directly,
 * without files.
 */
#include "worksheet/merge.h"
#include "putrange/putrange_run.h"
#include "putrange/tests/putrange_runs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

using namespace worksheet;
using namespace rwtest;

// Takes zero-based positions: (0, 0) is A1, (26, 0) is AA1 and (255, 8191) is IV8192. The -1 is
// needed because column / 26 is already 1 for AA. Two letters reach as far as ZZ, column 701.
std::string cellName(std::uint16_t column, std::uint16_t row) {
    std::string name;
    if (column >= 26) name += static_cast<char>('A' + column / 26 - 1);
    name += static_cast<char>('A' + column % 26);
    return name + std::to_string(row + 1);
}

// A cell as one line: kind, format byte, position and value, e.g. "NUMBER 02 B2 1".
std::string describe(const Cell& cell) {
    // Two hex digits and the terminating NUL.
    char format[3];
    std::snprintf(format, sizeof format, "%02X", cell.format);
    std::string where = std::string(format) + " " + cellName(cell.column, cell.row);
    // Default stream formatting: 7.0 prints as 7, and at most six significant digits are kept, so
    // numbers expected in these lists have to be short.
    std::ostringstream value;
    switch (cell.code) {
    case 0x0C: return "BLANK " + where;
    case 0x0D: value << numberOf(cell); return "INTEGER " + where + " " + value.str();
    case 0x0E: value << numberOf(cell); return "NUMBER " + where + " " + value.str();
    // The first content byte is the alignment prefix, printed right before the text.
    case 0x0F: return "LABEL " + where + " " + static_cast<char>(cell.content[0]) + labelOf(cell);
    case 0x10: value << numberOf(cell); return "FORMULA " + where + " " + value.str();
    case 0x33:
        // The last content byte ends the string and is left out, so the content must hold at least
        // one byte.
        return "STRING " + where + " " + std::string(cell.content.begin(), cell.content.end() - 1);
    }
    // A cell of another code still gives a line, so it shows as a mismatch instead of dropping out
    // of the list.
    return "?";
}

// Keeps the order of the cells in the file, so comparing two lists also checks that the merge
// writes them row by row and, within a row, by column.
std::vector<std::string> describeAll(const std::vector<Cell>& cells) {
    std::vector<std::string> lines;
    for (const Cell& c : cells) lines.push_back(describe(c));
    return lines;
}

// What one run left behind. A status of -1 means the writer has not returned one yet; records and
// cells are filled only when a destination exists.
struct MergeRun {
    int status = -1;
    std::string out;
    std::string err;
    bool destinationExists = false;
    std::vector<Record> records;
    std::vector<Cell> cells;
};

// Runs the range writer on a source built in memory (or none) and a data file, in dir.
MergeRun runMerge(const ScratchDir& dir, const Sheet* source, const std::string& extension,
                  const std::string& rangeName, const std::string& tva) {
    // The extension picks the kind of worksheet. With a null source nothing is written at this
    // path, and the run has to create a new worksheet there.
    std::string sourcePath = dir / ("src." + extension);
    if (source != nullptr) writeFile(sourcePath, source->bytes);
    writeFile(dir / "d.tva", tva);
    // The destination is given without an extension and takes the source's: with src.wk1 it is
    // looked for below as out.wk1.
    putrange::PutrangeNames names{sourcePath, rangeName, dir / "d.tva", dir / "out", true};
    std::ostringstream out, err;
    MergeRun run;
    run.status = putrange::rangeWriterRun(names, out, err);
    run.out = out.str();
    run.err = err.str();
    // Checked after failed runs too. Without a source there is nothing to compare with, since the
    // run itself creates that file.
    if (source != nullptr) {
        EXPECT_EQ(firstDifference(fileBytes(sourcePath), source->bytes), -1) << "source changed";
    }
    std::string destination = dir / ("out." + extension);
    run.destinationExists = std::filesystem::exists(destination);
    if (run.destinationExists) {
        run.records = parseRecords(fileBytes(destination));
        run.cells = cellsOf(run.records);
    }
    return run;
}

// Lays out 16-bit values low byte first, as the records store them: 8191 (0x1FFF) becomes FF 1F.
Bytes words(std::initializer_list<std::uint16_t> list) {
    Bytes out;
    for (std::uint16_t w : list) {
        out.push_back(static_cast<std::uint8_t>(w & 0xFF));
        out.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return out;
}

// One cell for each outcome: B2 and C3 are replaced and keep their formats, D4 lies in the range
// but beyond the data and becomes a blank, and A1, E2 and B5 lie outside the range and pass
// through.
TEST(Merge, FollowsTheWorkedExample) {
    // Range B2:D4, data of 2 rows of 2 cells; source cells A1, B2, E2, C3, D4, B5.
    Sheet s;
    // The triples are column, first row and last row, zero-based: column B runs from row 1 to row
    // 4 because of B2 and B5.
    addStart(s, WorksheetKind::Wk1, 4, 4, {{0, 0, 0}, {1, 1, 4}, {2, 2, 2}, {3, 3, 3}, {4, 1, 1}});
    addName(s, "R", 1, 1, 3, 3);
    addRecord(s, 0x29, {0x27});
    addNumber(s, 0xFF, 0, 0, 100);
    addNumber(s, 0x02, 1, 1, 9);
    addLabel(s, 0xFF, 4, 1, '\'', "e2");
    addInteger(s, 0x03, 2, 2, 8);
    addNumber(s, 0x05, 3, 3, 7);
    addLabel(s, 0xFF, 1, 4, '"', "b5");
    addRecord(s, 0x03, {0x00});
    addEof(s);
    ScratchDir dir;
    // The name is stored as "R" and asked for as "r": the lookup ignores case.
    MergeRun run = runMerge(dir, &s, "wk1", "r", "2,2\n1,2\n3,4\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(describeAll(run.cells), (std::vector<std::string>{
                                          "NUMBER FF A1 100",
                                          "NUMBER 02 B2 1",
                                          "NUMBER FF C2 2",
                                          "LABEL FF E2 'e2",
                                          "NUMBER FF B3 3",
                                          "NUMBER 03 C3 4",
                                          "BLANK 05 D4",
                                          "LABEL FF B5 \"b5",
                                      }));
    // BOF, RANGE, the merged CPI, then the source's records in their order.
    std::vector<std::uint16_t> codes;
    // Cell records are left out here because the list above has already checked them.
    for (const Record& r : run.records) {
        if (!isCellRecord(r.code)) codes.push_back(r.code);
    }
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{0x00, 0x06, 0x96, 0x47, 0x29, 0x03, 0x01}));
    EXPECT_EQ(run.records[1].body, words({0, 0, 4, 4}));
    // Each column's rows are the union of source and data. Column B keeps 1 to 4, which contains
    // the data's 1 to 2; column C grows from 2..2 to 1..2; A, D and E have no data and stay as
    // they were. D keeps row 3, where the blank now stands.
    EXPECT_EQ(run.records[2].body, words({0, 0, 0, 1, 1, 4, 2, 1, 2, 3, 3, 3, 4, 1, 1}));
}

// A1 was a centred label, so the new text takes over its "^" as well as format 01. B1 was a number
// with no prefix to take over, and its label gets the apostrophe.
TEST(Merge, KeepsTheAlignmentOfALabelItReplaces) {
    Sheet s;
    addStart(s, WorksheetKind::Wk1, 1, 0, {{0, 0, 0}, {1, 0, 0}});
    addName(s, "R", 0, 0, 1, 0);
    addLabel(s, 0x01, 0, 0, '^', "centred");
    addNumber(s, 0xFF, 1, 0, 5);
    addEof(s);
    ScratchDir dir;
    MergeRun run = runMerge(dir, &s, "wk1", "R", "1,2\n\"new\",\"other\"\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(describeAll(run.cells),
              (std::vector<std::string>{"LABEL 01 A1 ^new", "LABEL FF B1 'other"}));
}

// An empty data cell clears what stood there. A1 had format 02, which survives as a blank; B1 had
// FF, and no record is left for it.
TEST(Merge, EmptyDataCellsLeaveOnlyFormattedBlanks) {
    Sheet s;
    addStart(s, WorksheetKind::Wk1, 2, 0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    addName(s, "R", 0, 0, 2, 0);
    addNumber(s, 0x02, 0, 0, 1);
    addNumber(s, 0xFF, 1, 0, 2);
    addFormula(s, 0x22, 2, 0, 3);
    addEof(s);
    ScratchDir dir;
    MergeRun run = runMerge(dir, &s, "wk1", "R", "1,3\n,,7\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The formula gives way to the number, which keeps the formula's format.
    EXPECT_EQ(describeAll(run.cells), (std::vector<std::string>{"BLANK 02 A1", "NUMBER 22 C1 7"}));
}

// The data has no rows, so the whole of B2:C3 is beyond it: B2 leaves a blank for its format 02,
// C3 with FF disappears, and A1 and D2 are outside.
TEST(Merge, ZeroRowsClearTheWholeRange) {
    Sheet s;
    addStart(s, WorksheetKind::Wr1, 3, 2, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 1, 1}});
    addName(s, "R", 1, 1, 2, 2);
    addNumber(s, 0xFF, 0, 0, 1);
    addNumber(s, 0x02, 1, 1, 2);
    addNumber(s, 0xFF, 3, 1, 3);
    addNumber(s, 0xFF, 2, 2, 4);
    addEof(s);
    ScratchDir dir;
    MergeRun run = runMerge(dir, &s, "wr1", "R", "0,2\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(describeAll(run.cells),
              (std::vector<std::string>{"NUMBER FF A1 1", "BLANK 02 B2", "NUMBER FF D2 3"}));
    // The used area and the column table do not shrink: column C still lists row 2 although its
    // one cell is gone.
    EXPECT_EQ(run.records[1].body, words({0, 0, 3, 2}));
    EXPECT_EQ(run.records[2].body, words({0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 1, 1}));
}

// The source holds A1 alone and the range is C5:D6, so the used area has to grow from A1:A1 to
// A1:D6.
TEST(Merge, WidensTheUsedAreaToTheData) {
    Sheet s;
    addStart(s, WorksheetKind::Wk1, 0, 0, {{0, 0, 0}});
    addName(s, "R", 2, 4, 3, 5);
    addNumber(s, 0xFF, 0, 0, 1);
    addEof(s);
    ScratchDir dir;
    MergeRun run = runMerge(dir, &s, "wk1", "R", "2,2\n1,\n,2\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.records[1].body, words({0, 0, 3, 5}));
    // Column B has no cells and gets no entry. Column D starts at row 4, the first row of the
    // data, although D5 is empty; the last rows, 4 for C and 5 for D, are those of the last
    // values.
    EXPECT_EQ(run.records[2].body, words({0, 0, 0, 2, 4, 4, 3, 4, 5}));
    EXPECT_EQ(describeAll(run.cells),
              (std::vector<std::string>{"NUMBER FF A1 1", "NUMBER FF C5 1", "NUMBER FF D6 2"}));
}

// A formula's string value is a record of its own after the formula and must go with it. A1 is
// replaced and C1 cleared, so "a1" and "c1" disappear; E1 is outside the range and keeps both
// records.
TEST(Merge, DropsTheStringValueOfAReplacedOrClearedFormula) {
    Sheet s;
    addStart(s, WorksheetKind::Wks, 4, 0);
    addName(s, "R", 0, 0, 2, 0, false);
    addFormula(s, 0xFF, 0, 0, 0);
    addString(s, 0xFF, 0, 0, "a1");
    addFormula(s, 0x02, 2, 0, 0);
    addString(s, 0x02, 2, 0, "c1");
    addFormula(s, 0xFF, 4, 0, 0);
    addString(s, 0xFF, 4, 0, "e1");
    addEof(s);
    ScratchDir dir;
    MergeRun run = runMerge(dir, &s, "wks", "R", "1,2\n1,2\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(describeAll(run.cells),
              (std::vector<std::string>{"NUMBER FF A1 1", "NUMBER FF B1 2", "BLANK 02 C1",
                                        "FORMULA FF E1 0", "STRING FF E1 e1"}));
}

// The data fills 65536 cells, one more than a 16-bit counter can hold, and reaches the last row,
// 8192. Cell i holds the value i, so its row is i / 8 and its column i % 8.
TEST(Merge, WritesAllOf8192RowsOf8Cells) {
    std::string tva = "8192,8\n";
    for (int r = 0; r < 8192; ++r) {
        for (int c = 0; c < 8; ++c) tva += std::to_string(r * 8 + c) + (c == 7 ? "\n" : ",");
    }
    ScratchDir dir;
    MergeRun run = runMerge(dir, nullptr, "wk1", "big", tva);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "src.wk1"));  // the new source stays
    ASSERT_EQ(run.cells.size(), 65536u);
    // ASSERT stops at the first wrong cell; EXPECT could report thousands.
    for (std::size_t i = 0; i < run.cells.size(); ++i) {
        const Cell& cell = run.cells[i];
        ASSERT_EQ(cell.row, i / 8);
        ASSERT_EQ(cell.column, i % 8);
        ASSERT_EQ(numberOf(cell), static_cast<double>(i));
    }
    EXPECT_EQ(run.records[1].body, words({0, 0, 7, 8191}));
    // Eight columns, each with three 16-bit words: column, first row and last row.
    EXPECT_EQ(run.records[2].body.size(), 8u * 6);
}

// A new worksheet has no cells to merge with, so the data's place depends on the kind: right
// before 0x01 for wks and wk1, and before 0x42 for wrk and wr1, where more records follow.
TEST(Merge, PutsTheDataOfANewWorksheetBeforeEofOrZoom) {
    struct {
        const char* extension;
        std::uint16_t before;
    } cases[] = {{"wks", 0x01}, {"wk1", 0x01}, {"wrk", 0x42}, {"wr1", 0x42}};
    for (const auto& c : cases) {
        ScratchDir dir;
        MergeRun run = runMerge(dir, nullptr, c.extension, "results", "3,2\n1,2\n3,4\n5,\"x\"\n");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(describeAll(run.cells),
                  (std::vector<std::string>{"NUMBER FF A1 1", "NUMBER FF B1 2", "NUMBER FF A2 3",
                                            "NUMBER FF B2 4", "NUMBER FF A3 5", "LABEL FF B3 'x"}))
            << c.extension;
        std::size_t last = 0;
        for (std::size_t i = 0; i < run.records.size(); ++i) {
            if (isCellRecord(run.records[i].code)) last = i;
        }
        // Guards the index below: a record must follow the last cell.
        ASSERT_LT(last + 1, run.records.size());
        EXPECT_EQ(run.records[last + 1].code, c.before) << c.extension;
    }
}

// The source ends after its cells, with no addEof. A6 lies below the range, so the merge is past
// the data when the input runs out, and the part already merged must not be left behind as a
// destination.
TEST(Merge, FailsOnASourceWithoutEofAndLeavesNoDestination) {
    Sheet s;
    addStart(s, WorksheetKind::Wk1, 0, 0, {{0, 0, 0}});
    addName(s, "R", 0, 0, 0, 0);
    addNumber(s, 0xFF, 0, 0, 1);
    addNumber(s, 0xFF, 0, 5, 1);
    ScratchDir dir;
    MergeRun run = runMerge(dir, &s, "wk1", "R", "1,1\n2\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Error: Disk error, or " + (dir / "src.wk1") +
                           ": unexpected end of file in merge.\n");
    EXPECT_EQ(run.out, "\n");
    EXPECT_FALSE(run.destinationExists);
}

// The body holds a format byte and a column but no row. Its stated length matches its three bytes,
// so the records around it still parse and the failure comes from the cell itself.
TEST(Merge, FailsOnARecordCutShortInsideTheRange) {
    Sheet s;
    addStart(s, WorksheetKind::Wk1, 0, 0, {{0, 0, 0}});
    addName(s, "R", 0, 0, 0, 0);
    addRecord(s, 0x0E, {0xFF, 0, 0});  // a cell record too short for its header
    addEof(s);
    ScratchDir dir;
    MergeRun run = runMerge(dir, &s, "wk1", "R", "1,1\n2\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.destinationExists);
}

// The summary counts from the data's own corner; prepareMerge moves it in place to the range's
// corner, here column 1 and row 10. The data's last column becomes 1 + 3 - 1 = 3 and its last row
// 10 + 4 - 1 = 13.
TEST(PrepareMerge, MovesTheColumnTableOntoTheWorksheet) {
    RangeDataSummary s;
    s.rowCount = 4;
    s.columnCount = 3;
    s.hasValues = true;
    s.maxRow = 3;
    s.maxColumn = 2;
    s.columnTable[0] = {true, 0, 1};
    s.columnTable[2] = {true, 0, 3};
    MergePlan plan;
    std::ostringstream err;
    ASSERT_TRUE(prepareMerge(s, {1, 10, 5, 20}, plan, err));
    EXPECT_EQ(plan.dataLastColumn, 3);
    EXPECT_EQ(plan.dataLastRow, 13);
    EXPECT_EQ(s.maxRow, 13);
    EXPECT_EQ(s.maxColumn, 3);
    // The old and new places overlap, so entries left empty matter as much as moved ones: 0 moves
    // to 1 and 2 moves to 3, while 0 and 2 must end up unused.
    EXPECT_FALSE(s.columnTable[0].used);
    EXPECT_TRUE(s.columnTable[1].used);
    EXPECT_EQ(s.columnTable[1].firstRow, 10);
    EXPECT_EQ(s.columnTable[1].lastRow, 11);
    EXPECT_FALSE(s.columnTable[2].used);
    EXPECT_EQ(s.columnTable[3].lastRow, 13);

    RangeDataSummary wide;
    wide.rowCount = 1;
    wide.columnCount = 2;
    wide.hasValues = true;
    wide.maxColumn = 1;
    wide.columnTable[1] = {true, 0, 0};
    // The range starts at column 255 (IV), so the second data column would be 256. The err stream
    // is shared with the first call, so the exact match also shows that the first call wrote
    // nothing.
    EXPECT_FALSE(prepareMerge(wide, {255, 0, 300, 0}, plan, err));
    EXPECT_EQ(err.str(), "Column greater than 'IV' implied.\n");
}

}  // namespace
