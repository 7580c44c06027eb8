// Readers nobody here wrote read what putrange writes: gnumeric's ssconvert (exact values and
// positions from its XML) and libwps's wks2csv. Both run in a scratch folder with a time limit.
#include "rangewriter/tests/putrange_runs.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using namespace rwtest;

using Position = std::pair<int, int>;  // row, column, from 0
using CellMap = std::map<Position, std::string>;

// Every cell of gnumeric's XML: its attributes after Col and its content.
CellMap cellsFromGnumeric(const std::string& xml) {
    // Searches the text instead of parsing XML, which relies on Row being the first attribute and
    // Col coming after it. A cell with Row 1, Col 2, ValueType 40 and content 1.5 is stored under
    // {1, 2} as the text from the blank before ValueType through 1.5, so a change of type shows up
    // as well as a change of value.
    CellMap cells;
    const std::string open = "<gnm:Cell Row=\"";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        std::size_t rowEnd = xml.find('"', at + open.size());
        int row = std::stoi(xml.substr(at + open.size(), rowEnd - at - open.size()));
        // The 5 skips Col, the equals sign and the opening quote, leaving colStart on the first
        // digit.
        std::size_t colStart = xml.find("Col=\"", rowEnd) + 5;
        std::size_t colEnd = xml.find('"', colStart);
        int column = std::stoi(xml.substr(colStart, colEnd - colStart));
        std::size_t tagEnd = xml.find('>', colEnd);
        std::string rest = xml.substr(colEnd + 1, tagEnd - colEnd - 1);
        // A tag that closes itself has no content and no closing tag; looking for one would run on
        // into a later cell.
        if (xml[tagEnd - 1] != '/') {
            std::size_t close = xml.find("</gnm:Cell>", tagEnd);
            rest += ">" + xml.substr(tagEnd + 1, close - tagEnd - 1);
        }
        cells[{row, column}] = rest;
    }
    return cells;
}

// The cells of wks2csv's output (its made-up header line dropped), empty fields left out.
CellMap cellsFromCsv(const std::string& csv) {
    // A small state machine: quoted tells whether commas and line ends are data or separators. Row
    // and column count from 0, as in cellsFromGnumeric, so both readers' results can be compared
    // with the same positions.
    CellMap cells;
    // Starting at -1 makes the header line row -1, whose fields endField throws away; the first
    // line end then moves on to row 0.
    int row = -1;
    int column = 0;
    std::string field;
    bool quoted = false;
    // The column advances even when the field is empty and not stored, otherwise the cells after a
    // gap would move left. A field is stored only on reaching a comma or line end.
    auto endField = [&] {
        if (row >= 0 && !field.empty()) cells[{row, column}] = field;
        field.clear();
        ++column;
    };
    for (std::size_t i = 0; i < csv.size(); ++i) {
        char c = csv[i];
        if (quoted) {
            // Two quotes inside a quoted field stand for one, so this test must come before the
            // one for the closing quote; the extra ++i skips the second.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\n') {
            // The last field of a line has no comma after it and is stored here. endField also
            // raises column, so the reset to 0 has to follow it.
            endField();
            ++row;
            column = 0;
        } else if (c != '\r') {
            field += c;
        }
    }
    return cells;
}

// Converts one worksheet to XML and returns its cells. The exit status is not looked at; a reader
// that reports a truncated file fails the test through its log, and other trouble shows in the
// cells compared by the caller.
CellMap readWithSsconvert(const ScratchDir& dir, const std::string& path) {
    std::string xml = dir / "sheet.xml";
    // A test calls this twice in one folder, for the source and the result. Without the removal, a
    // conversion that wrote nothing would hand back the XML of the previous call.
    std::remove(xml.c_str());
    // HOME points to the scratch folder so that the tool neither depends on the user's settings
    // nor alters them.
    runInFolder(dir.path, "HOME=" + shellQuoted(dir.path) +
                              " timeout 120 ssconvert -T Gnumeric_XmlIO:sax:0 " +
                              shellQuoted(path) + " " + shellQuoted(xml) + " > ssconvert.log 2>&1");
    std::string log = fileText(dir / "ssconvert.log");
    EXPECT_EQ(log.find("Truncated"), std::string::npos) << log;
    return cellsFromGnumeric(fileText(xml));
}

// Works like readWithSsconvert, with the old output removed first for the same reason, but the log
// is only kept and not searched.
CellMap readWithWks2csv(const ScratchDir& dir, const std::string& path) {
    std::string csv = dir / "sheet.csv";
    std::remove(csv.c_str());
    runInFolder(dir.path, "HOME=" + shellQuoted(dir.path) + " timeout 120 wks2csv -o " +
                              shellQuoted(csv) + " " + shellQuoted(path) + " > wks2csv.log 2>&1");
    return cellsFromCsv(fileText(csv));
}

// The cells of after that differ from before, as "row,col" -> value ("" for a cell gone).
std::map<Position, std::string> changes(const CellMap& before, const CellMap& after) {
    // Neither parser ever stores an empty value: an XML cell has at least a "/" or ">", and empty
    // CSV fields are skipped. So "" in the result can only mean a cell that is gone.
    std::map<Position, std::string> changed;
    for (const auto& [position, value] : after) {
        auto old = before.find(position);
        if (old == before.end() || old->second != value) changed[position] = value;
    }
    // The first loop sees only the cells of after; this second one is needed to find those that
    // vanished.
    for (const auto& [position, value] : before) {
        if (after.count(position) == 0) changed[position] = "";
    }
    return changed;
}

// The adders take column before row, while Position is row before column. RESULTS spans columns 1
// to 2 and rows 1 to 2, holding 99 and "inside"; the other five cells lie outside it, so damage
// around the range becomes visible. The cells are added row by row.
Sheet readersSource(WorksheetKind kind) {
    Sheet s;
    addStart(s, kind, 4, 4, {{0, 0, 3}, {1, 0, 2}, {2, 2, 2}, {3, 1, 1}, {4, 4, 4}});
    // A Wks sheet gets the plain name record, the other kinds the one with an extra byte at its
    // end.
    addName(s, "RESULTS", 1, 1, 2, 2, kind != WorksheetKind::Wks);
    addLabel(s, 0xFF, 0, 0, '\'', "head");
    addNumber(s, 0xFF, 1, 0, 10);
    addNumber(s, 0xFF, 1, 1, 99);
    addInteger(s, 0xFF, 3, 1, 7);
    addLabel(s, 0xFF, 2, 2, '\'', "inside");
    addNumber(s, 0xFF, 0, 3, 3.25);
    addLabel(s, 0xFF, 4, 4, '\'', "tail");
    addEof(s);
    return s;
}

// Ties the kind that readersSource builds to the extension used for the file names, so one body of
// tests serves all four kinds.
struct KindFile {
    WorksheetKind kind;
    const char* extension;
};

void PrintTo(const KindFile& k, std::ostream* os) { *os << k.extension; }

class RealReaders : public ::testing::TestWithParam<KindFile> {};

// Data row 1.5,"txt" lands in row 1, columns 1 and 2; the next puts -2 in row 2, column 1, and its
// empty second cell erases "inside". Because the whole map of changes is compared, any other
// altered cell fails the test. The range name is given in small letters although the sheet has
// RESULTS.
TEST_P(RealReaders, ShowTheDataInItsCellsAndEveryOtherCellUnchanged) {
    const KindFile& k = GetParam();
    ScratchDir dir;
    std::string source = std::string("src.") + k.extension;
    std::string destination = std::string("out.") + k.extension;
    writeFile(dir / source, readersSource(k.kind).bytes);
    writeFile(dir / "d.tva", "2,2\n1.5,\"txt\"\n-2,\n");
    ASSERT_EQ(runPutrangeIn(dir.path, {source, "results", "d", "out"}), 0)
        << fileText(dir / "stderr.txt");

    if (haveTool("ssconvert")) {
        std::map<Position, std::string> changed = changes(
            readWithSsconvert(dir, dir / source), readWithSsconvert(dir, dir / destination));
        EXPECT_EQ(changed, (std::map<Position, std::string>{
                               {{1, 1}, " ValueType=\"40\">1.5"},
                               {{1, 2}, " ValueType=\"60\">txt"},
                               {{2, 1}, " ValueType=\"40\">-2"},
                               {{2, 2}, ""},
                           }));
    }
    if (haveTool("wks2csv")) {
        CellMap before = readWithWks2csv(dir, dir / source);
        // Makes sure that the reader really understood the source and that its positions are not
        // shifted, before the differences are relied on.
        EXPECT_EQ(before[Position(4, 4)], "tail");
        std::map<Position, std::string> changed =
            changes(before, readWithWks2csv(dir, dir / destination));
        EXPECT_EQ(changed, (std::map<Position, std::string>{
                               {{1, 1}, "1.5"}, {{1, 2}, "txt"}, {{2, 1}, "-2"}, {{2, 2}, ""}}));
    }
    // One installed reader is enough for the test to count; it is skipped only when both are
    // absent.
    if (!haveTool("ssconvert") && !haveTool("wks2csv")) GTEST_SKIP() << "no reader installed";
}

// The source file does not exist, so putrange has to start a new worksheet. All cells are
// compared, not just changes: the empty cell in row 2 must be absent, "a,b" must stay one cell,
// and ERR appears in gnumeric as #NUM!.
TEST_P(RealReaders, ReadANewWorksheetWithTheDataAtA1) {
    const KindFile& k = GetParam();
    if (!haveTool("ssconvert")) GTEST_SKIP() << "ssconvert is not installed";
    ScratchDir dir;
    writeFile(dir / "d.tva", "3,2\n1,2\n\"a,b\",ERR\n,25e-2\n");
    ASSERT_EQ(runPutrangeIn(dir.path, {std::string("new.") + k.extension, "results", "d", "out"}),
              0)
        << fileText(dir / "stderr.txt");
    CellMap cells = readWithSsconvert(dir, dir / (std::string("out.") + k.extension));
    EXPECT_EQ(cells, (CellMap{
                         {{0, 0}, " ValueType=\"40\">1"},
                         {{0, 1}, " ValueType=\"40\">2"},
                         {{1, 0}, " ValueType=\"60\">a,b"},
                         {{1, 1}, " ValueType=\"50\">#NUM!"},
                         {{2, 1}, " ValueType=\"40\">0.25"},
                     }));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RealReaders,
    ::testing::Values(KindFile{WorksheetKind::Wks, "wks"}, KindFile{WorksheetKind::Wk1, "wk1"},
                      KindFile{WorksheetKind::Wrk, "wrk"}, KindFile{WorksheetKind::Wr1, "wr1"}),
    [](const auto& testInfo) { return std::string(testInfo.param.extension); });

const std::string kSamples = SAMPLES_DIR;

// The sample is handed to putrange by its short name, copied into the scratch folder: its own
// path, wherever the clone lies, can be longer than a source name may be.
TEST(RealSamples, PeynevalGetsNewValuesInAspAndRemarksOnly) {
    std::string sample = kSamples + "/PEYNEVAL.WK1";
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no sample " << sample;
    ScratchDir dir;
    writeFile(dir / "PEYNEVAL.WK1", fileBytes(sample));
    writeFile(dir / "asp.tva", "1,1\n42.5\n");
    writeFile(dir / "remarks.tva", "1,1\n\"hello there\"\n");
    // The two runs form a chain: the second takes the first one's result, step.WK1, as its source.
    // The final file thus also shows that putrange can read its own output.
    ASSERT_EQ(runPutrangeIn(dir.path, {"PEYNEVAL.WK1", "asp", "asp", "step"}), 0)
        << fileText(dir / "stderr.txt");
    ASSERT_EQ(runPutrangeIn(dir.path, {"step.WK1", "REMARKS", "remarks", "final"}), 0)
        << fileText(dir / "stderr.txt");
    if (haveTool("ssconvert")) {
        CellMap before = readWithSsconvert(dir, sample);
        CellMap after = readWithSsconvert(dir, dir / "final.WK1");
        // Equal counts, together with a list of changes without any "" entry, mean that both new
        // values replaced cells that were already filled.
        EXPECT_EQ(before.size(), 8245u);
        EXPECT_EQ(after.size(), 8245u);
        EXPECT_EQ(changes(before, after), (std::map<Position, std::string>{
                                              {{1, 5}, " ValueType=\"40\">42.5"},
                                              {{1, 35}, " ValueType=\"60\">hello there"},
                                          }));
    }
    if (haveTool("wks2csv")) {
        CellMap before = readWithWks2csv(dir, sample);
        std::map<Position, std::string> changed =
            changes(before, readWithWks2csv(dir, dir / "final.WK1"));
        EXPECT_EQ(changed,
                  (std::map<Position, std::string>{{{1, 5}, "42.5"}, {{1, 35}, "hello there"}}));
    }
}

// A refusal must leave no trace: exit status 1, the reason on stderr, no output file, and the
// source the same byte for byte as the copy kept in original.
TEST(RealSamples, KsbaseWithoutCpiIsRefused) {
    std::string sample = kSamples + "/KSBASE.WK1";
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no sample " << sample;
    ScratchDir dir;
    writeFile(dir / "d.tva", "1,1\n5\n");
    Bytes original = fileBytes(sample);
    writeFile(dir / "KSBASE.WK1", original);
    EXPECT_EQ(runPutrangeIn(dir.path, {"KSBASE.WK1", "depth", "d", "out"}), 1);
    EXPECT_EQ(fileText(dir / "stderr.txt"), "KSBASE.WK1: error in CPI area.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.WK1"));
    EXPECT_EQ(fileBytes(dir / "KSBASE.WK1"), original);
}

}  // namespace
