// Worksheets that look like other programs' (a 16-byte RANGE with a tail, no CPI, a CPI after other
// records, foreign records right after BOF, no RANGE at all) named by namerange: the written file
// has an 8-byte RANGE after BOF and for WK1 and WR1 a CPI after it, says so, holds every other
// record as it stood, and PUTRANGE then writes into the new range; the readers nobody here wrote
// see the same cells before and after, and after PUTRANGE only the range's cells changed. The real
// sample worksheets likewise.
#include "environment/namerange/namerange_run.h"
#include "environment/namerange/tests/case_name.h"
#include "testkit/real_readers.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"
#include "worksheet/range_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using namespace testkit;
using worksheet::WorksheetKind;
namespace opcode = worksheet::opcode;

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

Bytes cpiBody() {
    Bytes body;
    for (const auto& entry : kCellColumns)
        for (std::uint16_t word : entry) body.insert(body.end(), {std::uint8_t(word), 0});
    return body;
}

const Record kRange8 = {opcode::kRange, {0, 0, 0, 0, 3, 0, 4, 0}};
// As Quattro Pro writes it: the corners, then 8 more bytes, not all zero.
const Record kRange16 = {opcode::kRange, {0, 0, 0, 0, 3, 0, 4, 0, 1, 2, 3, 4, 5, 6, 7, 8}};
const Record kCpi = {opcode::kCpi, cpiBody()};
const Record kCalcCount = {0x2F, {1}};
const Record kCalcOrder = {0x03, {0}};
// As a works suite writes a WKS: its own record right after BOF.
const Record kWorksRecord = {0x5405, {0x12, 0x34, 0x56}};

Record nameRecord(const std::string& text, std::uint16_t column, std::uint16_t row) {
    Sheet name;
    addName(name, text, column, row, column, row, false);
    return parseRecords(name.bytes).front();
}

// A worksheet of the kind: BOF, the records of head, the cells, the records of tail, EOF, then
// the bytes of trailer.
Bytes worksheet(WorksheetKind kind, const std::vector<Record>& head,
                const std::vector<Record>& tail, const Bytes& trailer) {
    Sheet sheet;
    addBof(sheet, kind);
    for (const Record& record : head) addRecord(sheet, record.code, record.body);
    addCells(sheet);
    for (const Record& record : tail) addRecord(sheet, record.code, record.body);
    addEof(sheet);
    sheet.bytes.insert(sheet.bytes.end(), trailer.begin(), trailer.end());
    return sheet.bytes;
}

struct NormalisationCase {
    const char* what;
    const char* file;
    std::vector<Record> head;  // between BOF and the cells
    std::vector<std::string> notes;
    std::vector<Record> tail = {};  // between the cells and EOF
    Bytes trailer = {};
};

const NormalisationCase kCases[] = {
    {"ours, WK1", "SHEET.WK1", {kRange8, kCpi, kCalcCount}, {}},
    {"ours, WKS", "SHEET.WKS", {kRange8, kCalcCount}, {}},
    {"ours, WRK", "SHEET.WRK", {kRange8, kCalcCount}, {}},
    {"16-byte RANGE, no CPI, WK1",
     "SHEET.WK1",
     {kRange16, kCalcCount},
     {"RANGE record of 16 bytes written as 8", "CPI record built"}},
    {"16-byte RANGE, WKS",
     "SHEET.WKS",
     {kRange16, kCalcCount},
     {"RANGE record of 16 bytes written as 8"}},
    {"16-byte RANGE, its CPI after it, WR1",
     "SHEET.WR1",
     {kRange16, kCpi},
     {"RANGE record of 16 bytes written as 8"}},
    // As a later 1-2-3 release may write it: NAME records, no CPI, CALCORDER after the last cell.
    {"no CPI, NAME records, WK1",
     "SHEET.WK1",
     {kRange8, kCalcCount, nameRecord("DEPTH", 6, 2), nameRecord("SOIL", 4, 2)},
     {"CPI record built"},
     {kCalcOrder}},
    {"no CPI, WR1", "SHEET.WR1", {kRange8, kCalcCount}, {"CPI record built"}},
    {"CPI after other records, WK1",
     "SHEET.WK1",
     {kRange8, kCalcCount, {opcode::kCpi, {0, 0, 0, 0, 0, 0}}},
     {"CPI record built in place of the one after other records"}},
    {"CPI of 7 bytes, WK1",
     "SHEET.WK1",
     {kRange8, {opcode::kCpi, {0, 0, 0, 0, 2, 0, 9}}},
     {"CPI record built in place of one of 7 bytes"}},
    {"0x5405 after BOF, WKS",
     "SHEET.WKS",
     {kWorksRecord, kRange8},
     {"RANGE record moved to follow BOF"},
     {},
     {0x1A, 0, 0, 0}},
    {"0x5405 after BOF, WK1",
     "SHEET.WK1",
     {kWorksRecord, kRange8, kCpi},
     {"RANGE record moved to follow BOF"}},
    {"no RANGE, WK1", "SHEET.WK1", {}, {"RANGE record built from the cells", "CPI record built"}},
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

void PrintTo(const NormalisationCase& c, std::ostream* os) { *os << c.what; }

class Normalisation : public ::testing::TestWithParam<NormalisationCase> {
protected:
    const InScratchFolder folder_{"namerange-normalisation"};
};

TEST_P(Normalisation, WritesTheFormPutrangeAcceptsWithEveryOtherRecordAsItStood) {
    const NormalisationCase& c = GetParam();
    const WorksheetKind kind = *worksheet::worksheetKindOf(c.file);
    const std::string extension = worksheet::extensionOf(c.file);
    const Bytes source = worksheet(kind, c.head, c.tail, c.trailer);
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
    if (worksheet::hasCpi(kind)) {
        EXPECT_EQ(written[2].code, opcode::kCpi);
        EXPECT_EQ(written[2].body, cpiBody());
    }
    EXPECT_EQ(otherRecords(written), otherRecords(parseRecords(source)));
    // EOF, then what followed it.
    const Bytes namedBytes = fileBytes("NAMED" + extension);
    const std::size_t ending = c.trailer.size() + 4;
    ASSERT_GE(namedBytes.size(), ending);
    EXPECT_EQ(Bytes(namedBytes.end() - ending, namedBytes.end()),
              Bytes(source.end() - ending, source.end()));

    const std::optional<std::vector<worksheet::RangeName>> names =
        worksheet::readRangeNames("NAMED" + extension, "NAMED" + extension, err);
    ASSERT_TRUE(names) << err.str();
    ASSERT_FALSE(names->empty());
    EXPECT_EQ(names->back().name, "DATA");
    EXPECT_EQ(worksheet::cornersText(names->back().corners), "B2..C3");

    // PUTRANGE writes into the named range; the readers nobody here wrote see every cell as it was
    // before the naming, and after PUTRANGE a change in the range's cells only.
    writeFile("d.tva", "2,2\r\n1,\"x\"\r\n,2.5\r\n");
    ASSERT_EQ(runInFolder(folder_.path, shellQuoted(PUTRANGE_BINARY) + " NAMED" + extension +
                                            " data d.tva MERGED > /dev/null 2> putrange.err"),
              0)
        << fileText("putrange.err");
    std::ostringstream ignored;
    const std::optional<std::string> merged =
        worksheet::readRangeAsText("MERGED" + extension, "MERGED" + extension, "DATA", ignored);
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

const std::filesystem::path kSamples = ORVALE_SAMPLE_WORKSHEETS;

struct SampleCase {
    const char* file;
    std::string notes;
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.file; }

class RealSamples : public ::testing::TestWithParam<SampleCase> {
protected:
    const InScratchFolder folder_{"namerange-samples"};
};

// Each real worksheet, named by namerange, takes PUTRANGE's data in the new range; ssconvert and
// wks2csv see every cell of the named worksheet as in the original, and after PUTRANGE a change
// in the range only.
TEST_P(RealSamples, NamedTakePutrangeWithEveryOtherCellAsItWas) {
    const SampleCase& c = GetParam();
    const std::filesystem::path sample = kSamples / c.file;
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no sample " << sample;
    const std::string extension = worksheet::extensionOf(c.file);
    writeFile(c.file, fileBytes(sample));
    std::ostringstream out, err;
    ASSERT_EQ(environment::runNamerange(
                  {c.file, "RESULTS=AX3..AY4", "--output", "NAMED" + extension}, out, err),
              0)
        << err.str();
    EXPECT_EQ(err.str(), c.notes);
    writeFile("d.tva", "2,2\r\n1,2\r\n3,\"four\"\r\n");
    ASSERT_EQ(runInFolder(folder_.path, shellQuoted(PUTRANGE_BINARY) + " NAMED" + extension +
                                            " results d.tva MERGED > /dev/null 2> putrange.err"),
              0)
        << fileText("putrange.err");
    const CellMap inRange = {{{2, 49}, ""}, {{2, 50}, ""}, {{3, 49}, ""}, {{3, 50}, ""}};
    const auto keys = [](const CellMap& cells) {
        CellMap positions;
        for (const auto& [position, value] : cells) positions[position] = "";
        return positions;
    };
    if (haveTool("ssconvert")) {
        const CellMap named = readWithSsconvert(folder_.path, "NAMED" + extension);
        EXPECT_EQ(named, readWithSsconvert(folder_.path, c.file));
        EXPECT_EQ(keys(changes(named, readWithSsconvert(folder_.path, "MERGED" + extension))),
                  inRange);
    }
    if (haveTool("wks2csv")) {
        const CellMap named = readWithWks2csv(folder_.path, "NAMED" + extension);
        EXPECT_EQ(named, readWithWks2csv(folder_.path, c.file));
        EXPECT_EQ(keys(changes(named, readWithWks2csv(folder_.path, "MERGED" + extension))),
                  inRange);
    }
    if (!haveTool("ssconvert") || !haveTool("wks2csv"))
        GTEST_SKIP() << "ssconvert (gnumeric) or wks2csv (libwps-tools) is not installed";
}

INSTANTIATE_TEST_SUITE_P(
    Files, RealSamples,
    ::testing::Values(SampleCase{"KSBASE.WK1", "namerange: KSBASE.WK1: CPI record built\n"},
                      SampleCase{"PEYNEVAL.WK1", ""}, SampleCase{"PF.WK1", ""},
                      SampleCase{"PFVALUES.WK1", ""}, SampleCase{"testLotus123.wks", ""}),
    [](const auto& testInfo) { return namerange_test::caseName(testInfo.param.file); });

}  // namespace
