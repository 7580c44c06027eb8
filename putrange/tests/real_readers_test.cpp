// Readers nobody here wrote read what putrange writes: gnumeric's ssconvert (exact values and
// positions from its XML) and libwps's wks2csv.
#include "testkit/real_readers.h"
#include "putrange/tests/putrange_runs.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using namespace rwtest;

// RESULTS covers columns 1 to 2 and rows 1 to 2. Cells stand inside it (99 and "inside") and
// around it, so a write outside the range shows up as a change; the 7 at column 3, row 1 is just
// to its right, in a row that gets new data.
Sheet readersSource(WorksheetKind kind) {
    Sheet s;
    addStart(s, kind, 4, 4, {{0, 0, 3}, {1, 0, 2}, {2, 2, 2}, {3, 1, 1}, {4, 4, 4}});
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

struct KindFile {
    WorksheetKind kind;
    const char* extension;
};

void PrintTo(const KindFile& k, std::ostream* os) { *os << k.extension; }

class RealReaders : public ::testing::TestWithParam<KindFile> {};

TEST_P(RealReaders, ShowTheDataInItsCellsAndEveryOtherCellUnchanged) {
    const KindFile& k = GetParam();
    ScratchDir dir;
    std::string source = std::string("src.") + k.extension;
    std::string destination = std::string("out.") + k.extension;
    writeFile(dir / source, readersSource(k.kind).bytes);
    // The first line gives rows and columns. The last field is empty, so the cell at row 2, column
    // 2 must lose its label "inside".
    writeFile(dir / "d.tva", "2,2\n1.5,\"txt\"\n-2,\n");
    // The range is asked for in lower case though the sheet stores RESULTS. The data file and the
    // output are named without extensions: d.tva is read, and out takes the source's extension.
    ASSERT_EQ(runPutrangeIn(dir.path, {source, "results", "d", "out"}), 0)
        << fileText(dir / "stderr.txt");

    // A Position is row then column, the reverse of the add helpers' order. 1.5 replaces 99, txt
    // and -2 fill empty cells, and the removed label shows as an empty string. ValueType 40 marks
    // a number, 60 a text.
    if (haveTool("ssconvert")) {
        std::map<Position, std::string> changed =
            changes(readWithSsconvert(dir.path, dir / source),
                    readWithSsconvert(dir.path, dir / destination));
        EXPECT_EQ(changed, (std::map<Position, std::string>{
                               {{1, 1}, " ValueType=\"40\">1.5"},
                               {{1, 2}, " ValueType=\"60\">txt"},
                               {{2, 1}, " ValueType=\"40\">-2"},
                               {{2, 2}, ""},
                           }));
    }
    if (haveTool("wks2csv")) {
        CellMap before = readWithWks2csv(dir.path, dir / source);
        EXPECT_EQ(before[Position(4, 4)], "tail");
        std::map<Position, std::string> changed =
            changes(before, readWithWks2csv(dir.path, dir / destination));
        EXPECT_EQ(changed, (std::map<Position, std::string>{
                               {{1, 1}, "1.5"}, {{1, 2}, "txt"}, {{2, 1}, "-2"}, {{2, 2}, ""}}));
    }
    // Skips only when neither tool is there; putrange's exit status has been checked by then.
    if (!haveTool("ssconvert") && !haveTool("wks2csv")) GTEST_SKIP() << "no reader installed";
}

TEST_P(RealReaders, ReadANewWorksheetWithTheDataAtA1) {
    const KindFile& k = GetParam();
    if (!haveTool("ssconvert")) GTEST_SKIP() << "ssconvert is not installed";
    ScratchDir dir;
    writeFile(dir / "d.tva", "3,2\n1,2\n\"a,b\",ERR\n,25e-2\n");
    // No worksheet called new is written here, so putrange has to start one, and the data lands at
    // row 0, column 0 whatever range name is given.
    ASSERT_EQ(runPutrangeIn(dir.path, {std::string("new.") + k.extension, "results", "d", "out"}),
              0)
        << fileText(dir / "stderr.txt");
    CellMap cells = readWithSsconvert(dir.path, dir / (std::string("out.") + k.extension));
    // Five entries for a table of 3 rows by 2 columns: the empty field that opens the last line
    // makes no cell. The quoted comma stays in its text, and ERR becomes an error value.
    EXPECT_EQ(cells, (CellMap{
                         {{0, 0}, " ValueType=\"40\">1"},
                         {{0, 1}, " ValueType=\"40\">2"},
                         {{1, 0}, " ValueType=\"60\">a,b"},
                         {{1, 1}, " ValueType=\"50\">#NUM!"},
                         {{2, 1}, " ValueType=\"40\">0.25"},
                     }));
}

// The extension ends each test's name, so it must be unique and hold only letters, digits or
// underscores.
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
    // The second run takes the first one's output, step.WK1, as its source, so final.WK1 must hold
    // both changes.
    ASSERT_EQ(runPutrangeIn(dir.path, {"PEYNEVAL.WK1", "asp", "asp", "step"}), 0)
        << fileText(dir / "stderr.txt");
    ASSERT_EQ(runPutrangeIn(dir.path, {"step.WK1", "REMARKS", "remarks", "final"}), 0)
        << fileText(dir / "stderr.txt");
    if (haveTool("ssconvert")) {
        CellMap before = readWithSsconvert(dir.path, sample);
        CellMap after = readWithSsconvert(dir.path, dir / "final.WK1");
        // The count stays the same because both cells held something already: the runs replace
        // cells and add none. Row 1, column 5 is F2 and row 1, column 35 is AJ2.
        EXPECT_EQ(before.size(), 8245u);
        EXPECT_EQ(after.size(), 8245u);
        EXPECT_EQ(changes(before, after), (std::map<Position, std::string>{
                                              {{1, 5}, " ValueType=\"40\">42.5"},
                                              {{1, 35}, " ValueType=\"60\">hello there"},
                                          }));
    }
    if (haveTool("wks2csv")) {
        CellMap before = readWithWks2csv(dir.path, sample);
        std::map<Position, std::string> changed =
            changes(before, readWithWks2csv(dir.path, dir / "final.WK1"));
        EXPECT_EQ(changed,
                  (std::map<Position, std::string>{{{1, 5}, "42.5"}, {{1, 35}, "hello there"}}));
    }
}

// A refused source gives exit status 1 and one message, leaves no output file, and keeps its own
// bytes.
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
