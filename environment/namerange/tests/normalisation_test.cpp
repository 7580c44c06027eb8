// Worksheets that look like other programs' (a 16-byte RANGE with a tail, no CPI, a CPI after other
// records, foreign records right after BOF, no RANGE at all) named by namerange: the written file
// has an 8-byte RANGE after BOF and for WK1 and WR1 a CPI after it, says so, holds every other
// record as it stood, and PUTRANGE then writes into the new range; the readers nobody here wrote
// see the same cells before and after, and after PUTRANGE only the range's cells changed.
#include "environment/getrange/range_reading.h"
#include "environment/namerange/namerange_run.h"
#include "environment/namerange/tests/case_name.h"
#include "testkit/real_readers.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace testkit;
using rangewriter::WorksheetKind;
namespace opcode = rangewriter::opcode;

constexpr std::uint16_t kCalcCount = 0x2F;
constexpr std::uint16_t kCalcOrder = 0x03;
constexpr std::uint8_t kFixed2 = 0x02;  // fixed, 2 decimals
constexpr std::uint8_t kDate = 0x72;    // the special format D1 (day-month-year)

// The cells of every fixture: labels left and centred, a formula, a date, a formatted number, a
// string formula with its STRING record, an INTEGER, a formatted BLANK, one cell further away.
void addCells(Sheet& sheet) {
    addLabel(sheet, 0xFF, 0, 0, '\'', "Name");
    addLabel(sheet, 0xFF, 1, 0, '^', "Centre");
    addFormula(sheet, 0xFF, 0, 1, 3.0);
    addNumber(sheet, kDate, 1, 1, 36526);
    addNumber(sheet, kFixed2, 2, 1, 1.5);
    addFormula(sheet, 0xFF, 3, 1, 0.0);
    addString(sheet, 0xFF, 3, 1, "joined");
    addLabel(sheet, 0xFF, 0, 2, '"', "right");
    addInteger(sheet, 0xFF, 1, 2, -7);
    addBlank(sheet, 0x01, 2, 2);
    addNumber(sheet, 0xFF, 3, 4, 99);
}

// The CPI of those cells, and their area: A1..D5.
const std::vector<std::array<std::uint16_t, 3>> kCellColumns = {
    {0, 0, 2}, {1, 0, 2}, {2, 1, 2}, {3, 1, 4}};

Bytes rangeOf16Bytes() {
    Bytes body = {0, 0, 0, 0, 3, 0, 4, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    return body;
}

Bytes ours(WorksheetKind kind) {
    Sheet sheet;
    addStart(sheet, kind, 3, 4, kCellColumns);
    addRecord(sheet, kCalcCount, {1});
    addCells(sheet);
    addEof(sheet);
    return sheet.bytes;
}

// As Quattro Pro writes a WK1: RANGE of 16 bytes, no CPI.
Bytes longRangeNoCpi(WorksheetKind kind) {
    Sheet sheet;
    addBof(sheet, kind);
    addRecord(sheet, opcode::kRange, rangeOf16Bytes());
    addRecord(sheet, kCalcCount, {1});
    addCells(sheet);
    addEof(sheet);
    return sheet.bytes;
}

Bytes longRangeThenCpi(WorksheetKind kind) {
    Sheet sheet;
    addBof(sheet, kind);
    addRecord(sheet, opcode::kRange, rangeOf16Bytes());
    addCpi(sheet, kCellColumns);
    addCells(sheet);
    addEof(sheet);
    return sheet.bytes;
}

// As a later 1-2-3 release may write a WK1: no CPI, NAME records, CALCORDER after the last cell.
Bytes namesNoCpi(WorksheetKind kind) {
    Sheet sheet;
    addBof(sheet, kind);
    addRange(sheet, 0, 0, 3, 4);
    addRecord(sheet, kCalcCount, {1});
    addName(sheet, "DEPTH", 6, 2, 6, 2, false);
    addName(sheet, "SOIL", 4, 2, 4, 2, false);
    addCells(sheet);
    addRecord(sheet, kCalcOrder, {0});
    addEof(sheet);
    return sheet.bytes;
}

Bytes cpiAfterOtherRecords(WorksheetKind kind) {
    Sheet sheet;
    addBof(sheet, kind);
    addRange(sheet, 0, 0, 3, 4);
    addRecord(sheet, kCalcCount, {1});
    addCpi(sheet, {{0, 0, 0}});
    addCells(sheet);
    addEof(sheet);
    return sheet.bytes;
}

Bytes cpiOf7Bytes(WorksheetKind kind) {
    Sheet sheet;
    addBof(sheet, kind);
    addRange(sheet, 0, 0, 3, 4);
    addRecord(sheet, opcode::kCpi, {0, 0, 0, 0, 2, 0, 9});
    addCells(sheet);
    addEof(sheet);
    return sheet.bytes;
}

// As a works suite's spreadsheet writes a WKS: its own record right after BOF, then RANGE; the
// bytes 1A 00 00 00 after EOF.
Bytes foreignAfterBof(WorksheetKind kind) {
    Sheet sheet;
    addBof(sheet, kind);
    addRecord(sheet, 0x5405, {0x12, 0x34, 0x56});
    addRange(sheet, 0, 0, 3, 4);
    if (rangewriter::hasCpi(kind)) addCpi(sheet, kCellColumns);
    addCells(sheet);
    addEof(sheet);
    sheet.bytes.insert(sheet.bytes.end(), {0x1A, 0, 0, 0});
    return sheet.bytes;
}

Bytes noRange(WorksheetKind kind) {
    Sheet sheet;
    addBof(sheet, kind);
    addCells(sheet);
    addEof(sheet);
    return sheet.bytes;
}

struct NormalisationCase {
    const char* what;
    const char* file;
    Bytes (*build)(WorksheetKind);
    std::vector<std::string> notes;
};

const NormalisationCase kCases[] = {
    {"ours, WK1", "SHEET.WK1", ours, {}},
    {"ours, WKS", "SHEET.WKS", ours, {}},
    {"ours, WRK", "SHEET.WRK", ours, {}},
    {"16-byte RANGE, no CPI, WK1",
     "SHEET.WK1",
     longRangeNoCpi,
     {"RANGE record of 16 bytes written as 8", "CPI record built"}},
    {"16-byte RANGE, WKS", "SHEET.WKS", longRangeNoCpi, {"RANGE record of 16 bytes written as 8"}},
    {"16-byte RANGE, its CPI after it, WR1",
     "SHEET.WR1",
     longRangeThenCpi,
     {"RANGE record of 16 bytes written as 8"}},
    {"no CPI, NAME records, WK1", "SHEET.WK1", namesNoCpi, {"CPI record built"}},
    {"no CPI, WR1", "SHEET.WR1", namesNoCpi, {"CPI record built"}},
    {"CPI after other records, WK1",
     "SHEET.WK1",
     cpiAfterOtherRecords,
     {"CPI record built in place of the one after other records"}},
    {"CPI of 7 bytes, WK1",
     "SHEET.WK1",
     cpiOf7Bytes,
     {"CPI record built in place of one of 7 bytes"}},
    {"0x5405 after BOF, WKS", "SHEET.WKS", foreignAfterBof, {"RANGE record moved to follow BOF"}},
    {"0x5405 after BOF, WK1", "SHEET.WK1", foreignAfterBof, {"RANGE record moved to follow BOF"}},
    {"no RANGE, WK1",
     "SHEET.WK1",
     noRange,
     {"RANGE record built from the cells", "CPI record built"}},
};

bool isNameOrFirstRecord(const Record& record) {
    return record.code == opcode::kName || record.code == opcode::kNname ||
           record.code == opcode::kBof || record.code == opcode::kRange ||
           record.code == opcode::kCpi;
}

// The records that are neither BOF, RANGE, CPI nor a name, as (opcode, body).
std::vector<std::pair<std::uint16_t, Bytes>> otherRecords(const std::vector<Record>& records) {
    std::vector<std::pair<std::uint16_t, Bytes>> others;
    for (const Record& record : records)
        if (!isNameOrFirstRecord(record)) others.emplace_back(record.code, record.body);
    return others;
}

Bytes cpiBody() {
    Bytes body;
    for (const auto& entry : kCellColumns)
        for (std::uint16_t word : entry) body.insert(body.end(), {std::uint8_t(word), 0});
    return body;
}

void PrintTo(const NormalisationCase& c, std::ostream* os) { *os << c.what; }

class Normalisation : public ::testing::TestWithParam<NormalisationCase> {
protected:
    const InScratchFolder folder_{"namerange-normalisation"};
};

TEST_P(Normalisation, WritesTheFormPutrangeAcceptsWithEveryOtherRecordAsItStood) {
    const NormalisationCase& c = GetParam();
    const WorksheetKind kind = *rangewriter::worksheetKindOf(c.file);
    const std::string extension = rangewriter::extensionOf(c.file);
    const Bytes source = c.build(kind);
    writeFile(c.file, source);
    std::ostringstream out, err;
    ASSERT_EQ(environment::runNamerange({c.file, "data=B2..C3", "--output", "NAMED" + extension},
                                        out, err),
              0)
        << err.str();
    std::string notes;
    for (const std::string& note : c.notes)
        notes += "namerange: " + std::string(c.file) + ": " + note + "\n";
    EXPECT_EQ(err.str(), notes);
    EXPECT_EQ(fileBytes(c.file), source);

    const std::vector<Record> written = parseRecords(fileBytes("NAMED" + extension));
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written[0].code, opcode::kBof);
    EXPECT_EQ(written[1].code, opcode::kRange);
    EXPECT_EQ(written[1].body, (Bytes{0, 0, 0, 0, 3, 0, 4, 0}));
    if (rangewriter::hasCpi(kind)) {
        EXPECT_EQ(written[2].code, opcode::kCpi);
        EXPECT_EQ(written[2].body, cpiBody());
    }
    EXPECT_EQ(otherRecords(written), otherRecords(parseRecords(source)));
    EXPECT_EQ(fileBytes("NAMED" + extension).back(), source.back());

    const std::optional<std::vector<environment::RangeName>> names =
        environment::readRangeNames("NAMED" + extension, "NAMED" + extension, err);
    ASSERT_TRUE(names) << err.str();
    ASSERT_FALSE(names->empty());
    EXPECT_EQ(names->back().name, "DATA");
    EXPECT_EQ(environment::cornersText(names->back().corners), "B2..C3");

    // PUTRANGE writes into the named range; the readers nobody here wrote see every cell as it was
    // before the naming, and after PUTRANGE a change in the range's cells only.
    writeFile("d.tva", "2,2\r\n1,\"x\"\r\n,2.5\r\n");
    ASSERT_EQ(runInFolder(folder_.path, shellQuoted(PUTRANGE_BINARY) + " NAMED" + extension +
                                            " data d.tva MERGED > /dev/null 2> putrange.err"),
              0)
        << fileText("putrange.err");
    std::ostringstream ignored;
    const std::optional<std::string> merged =
        environment::readRangeAsText("MERGED" + extension, "MERGED" + extension, "DATA", ignored);
    EXPECT_EQ(merged.value_or(ignored.str()), "2,2\r\n1,\"x\"\r\n,2.5\r\n");

    const CellMap dataCells = {{{1, 1}, ""}, {{1, 2}, ""}, {{2, 1}, ""}, {{2, 2}, ""}};
    const auto onlyInData = [&](const CellMap& changed) {
        for (const auto& [position, value] : changed)
            if (dataCells.count(position) == 0) return false;
        return !changed.empty();
    };
    if (haveTool("ssconvert")) {
        const CellMap before = readWithSsconvert(folder_.path, c.file);
        const CellMap named = readWithSsconvert(folder_.path, "NAMED" + extension);
        EXPECT_EQ(before.size(), 9u);  // a BLANK shows nothing
        EXPECT_EQ(named, before);
        const CellMap changed =
            changes(named, readWithSsconvert(folder_.path, "MERGED" + extension));
        EXPECT_TRUE(onlyInData(changed)) << ::testing::PrintToString(changed);
    }
    if (haveTool("wks2csv")) {
        const CellMap before = readWithWks2csv(folder_.path, c.file);
        const CellMap named = readWithWks2csv(folder_.path, "NAMED" + extension);
        EXPECT_EQ(named, before);
        EXPECT_EQ(named.at({4, 3}), "99");
        const CellMap changed = changes(named, readWithWks2csv(folder_.path, "MERGED" + extension));
        EXPECT_TRUE(onlyInData(changed)) << ::testing::PrintToString(changed);
    }
    if (!haveTool("ssconvert") || !haveTool("wks2csv"))
        GTEST_SKIP() << "ssconvert (gnumeric) or wks2csv (libwps-tools) is not installed";
}

INSTANTIATE_TEST_SUITE_P(Kinds, Normalisation, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) {
                             return namerange_test::caseName(testInfo.param.what);
                         });

}  // namespace
