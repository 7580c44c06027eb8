/*
 * Encodes new worksheets of the four kinds and checks the order, the sizes and chosen bytes of
 * their records. newWorksheet encodes into memory and parseRecords splits the result, from which
 * codesOf takes the sequence and recordOf a single record. One parameterized test covers what the
 * kinds share, and separate tests cover the fields in which they differ. The last test writes to
 * disk and compares the file with the same encoding made in memory.
 */
#include "worksheet/new_worksheet.h"
#include "putrange/tests/putrange_runs.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace worksheet;
using namespace rwtest;

// Fills in just the counts of the summary; its other fields keep their defaults. The checks are
// EXPECT because ASSERT can't be used in a function that returns a value, so a failed encoding
// still returns the bytes it has.
Bytes newWorksheet(WorksheetKind kind, std::uint16_t rows, std::uint16_t columns) {
    RangeDataSummary summary;
    summary.rowCount = rows;
    summary.columnCount = columns;
    Bytes memory;
    ByteWriter w;
    openMemoryWriter(w, memory);
    EXPECT_TRUE(encodeNewWorksheet(w, kind, "RESULTS", summary));
    EXPECT_TRUE(closeWriter(w));
    return memory;
}

std::vector<std::uint16_t> codesOf(const std::vector<Record>& records) {
    std::vector<std::uint16_t> codes;
    for (const Record& r : records) codes.push_back(r.code);
    return codes;
}

// Gives the first record with this code, as a reference into records, so the vector must outlive
// it. When there is none, the test is marked failed and an empty static record keeps the reference
// valid.
const Record& recordOf(const std::vector<Record>& records, std::uint16_t code) {
    for (const Record& r : records) {
        if (r.code == code) return r;
    }
    static const Record kNone;
    ADD_FAILURE() << "no record " << code;
    return kNone;
}

// The codes in file order and the size in bytes of the whole file, including what follows the last
// record.
struct KindCase {
    WorksheetKind kind;
    std::vector<std::uint16_t> codes;
    std::size_t fileSize;
};

// Each size is 4 bytes of code and length per record, then the bodies in the order of the codes.
// For Wks that is 27 * 4 = 108 plus 1172, or 1280; the final 4 are the bytes after the 0x01
// record, which belong to no record and so have no code in the list. Wr1 differs from Wrk by the
// record 0x96 alone, whose body is empty, so it is 4 bytes longer. A record added to a kind
// changes both its list and its sum.
const KindCase kKinds[] = {
    {WorksheetKind::Wks,
     {0x00, 0x06, 0x2F, 0x02, 0x03, 0x04, 0x05, 0x07, 0x0B, 0x18, 0x19, 0x1A, 0x30, 0x1C,
      0x1B, 0x1D, 0x23, 0x20, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2D, 0x01},
     27 * 4 + 2 + 8 + 5 * 1 + 31 + 24 + 25 + 25 + 8 + 1 + 8 + 8 + 9 + 9 + 16 + 1 + 242 + 242 + 40 +
         10 + 1 + 16 + 437 + 0 + 4},
    {WorksheetKind::Wk1,
     {0x00, 0x06, 0x96, 0x2F, 0x02, 0x03, 0x04, 0x05, 0x07, 0x64, 0x47,
      0x18, 0x19, 0x1A, 0x30, 0x1C, 0x1B, 0x1D, 0x23, 0x67, 0x69, 0x20,
      0x66, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2D, 0x01},
     32 * 4 + 2 + 8 + 0 + 5 * 1 + 32 + 32 + 25 + 25 + 25 + 8 + 1 + 8 + 8 + 9 + 9 + 25 + 40 + 16 +
         16 + 1 + 242 + 242 + 40 + 10 + 1 + 16 + 439},
    {WorksheetKind::Wrk,
     {0x00, 0x06, 0x2F, 0x02, 0x03, 0x44, 0x45, 0x32, 0x64, 0x37, 0x38, 0x49, 0x48,
      0x47, 0x18, 0x3D, 0x3F, 0x41, 0x1C, 0x20, 0x24, 0x29, 0x42, 0x43, 0x4A, 0x01},
     26 * 4 + 2 + 8 + 3 + 2 + 2 + 144 + 32 + 4 + 1 + 8 + 65 + 25 + 25 + 16 + 16 + 16 + 8 + 16 + 1 +
         1 + 9 + 2 + 16},
    {WorksheetKind::Wr1,
     {0x00, 0x06, 0x96, 0x2F, 0x02, 0x03, 0x44, 0x45, 0x32, 0x64, 0x37, 0x38, 0x49, 0x48,
      0x47, 0x18, 0x3D, 0x3F, 0x41, 0x1C, 0x20, 0x24, 0x29, 0x42, 0x43, 0x4A, 0x01},
     27 * 4 + 2 + 8 + 3 + 2 + 2 + 144 + 32 + 4 + 1 + 8 + 65 + 25 + 25 + 16 + 16 + 16 + 8 + 16 + 1 +
         1 + 9 + 2 + 16},
};

// GoogleTest finds this through the type's namespace and prints the kind as a number in failures,
// in place of the struct's raw bytes.
void PrintTo(const KindCase& k, std::ostream* os) { *os << static_cast<int>(k.kind); }

class NewWorksheetKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(NewWorksheetKinds, HoldTheKindsRecordsInOrder) {
    const KindCase& c = GetParam();
    Bytes bytes = newWorksheet(c.kind, 3, 2);
    std::vector<Record> records = parseRecords(bytes);
    EXPECT_EQ(codesOf(records), c.codes);
    EXPECT_EQ(bytes.size(), c.fileSize);
    std::uint16_t version = versionCode(c.kind);
    // The version is stored low byte first, and its high byte is 0x04 for each kind.
    EXPECT_EQ(records[0].body, (Bytes{static_cast<std::uint8_t>(version), 0x04}));
    // Nothing has been merged yet, so the used area is a placeholder: Wks marks its end with FFFF,
    // FFFF and the other kinds hold zeros, whatever the 3 rows and 2 columns asked for.
    EXPECT_EQ(records[1].body, c.kind == WorksheetKind::Wks
                                   ? (Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})
                                   : Bytes(8, 0));
    const Record& table = recordOf(records, 0x18);
    EXPECT_EQ(table.body.size(), 25u);
    EXPECT_EQ(table.body[0], 0x00);
    EXPECT_EQ((Bytes(table.body.begin() + 1, table.body.begin() + 5)),
              (Bytes{0xFF, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(recordOf(records, 0x29).body, Bytes{0x27});
}

INSTANTIATE_TEST_SUITE_P(Kinds, NewWorksheetKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& testInfo) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ, so the kind's number serves as the name.
                             return "kind" + std::to_string(static_cast<int>(testInfo.param.kind));
                         });

// Checks what sets Wks apart, including the four bytes after its last record. The expected vectors
// are built piece by piece: a few leading values, zeros up to a fixed offset, then the tail.
TEST(NewWorksheet, WksCarriesItsWindowGraphAndTrailer) {
    Bytes bytes = newWorksheet(WorksheetKind::Wks, 3, 2);
    std::vector<Record> records = parseRecords(bytes);
    EXPECT_EQ((Bytes(bytes.end() - 4, bytes.end())), (Bytes{0x1A, 0x00, 0x00, 0x00}));
    Bytes window1 = recordOf(records, 0x07).body;
    Bytes expectedWindow1 = {0, 0, 0, 0, 0x71, 0, 0x09, 0, 0x08, 0, 0x14, 0};
    expectedWindow1.resize(24, 0);
    // The 24 bytes so far and these 7 make the 31 counted for this record in kKinds.
    expectedWindow1.insert(expectedWindow1.end(), {0x04, 0, 0x04, 0, 0x48, 0, 0});
    EXPECT_EQ(firstDifference(window1, expectedWindow1), -1);
    Bytes graph = recordOf(records, 0x2D).body;
    ASSERT_EQ(graph.size(), 437u);
    EXPECT_EQ((Bytes(graph.begin() + 100, graph.begin() + 113)),
              (Bytes{0xFF, 0xFF, 0, 0, 0x04, 0, 0, 3, 3, 3, 3, 3, 3}));
    // Bytes 113 to 432 are sampled at their two ends only.
    EXPECT_EQ(graph[113], 0);
    EXPECT_EQ(graph[432], 0);
    EXPECT_EQ((Bytes(graph.begin() + 433, graph.end())), (Bytes{0x71, 0x71, 0x01, 0}));
    EXPECT_EQ(recordOf(records, 0x28).body, (Bytes{4, 0, 0x4C, 0, 0x42, 0, 2, 0, 2, 0}));
    Bytes name = recordOf(records, 0x0B).body;
    Bytes expectedName = {'R', 'E', 'S', 'U', 'L', 'T', 'S'};
    expectedName.resize(16, 0);
    // The name is padded with zeros to 16 bytes, then come the first column and row and the last
    // column and row: 3 rows of 2 columns give A1:B3, which is 0, 0, 1, 2. Wks has no type byte
    // after them.
    expectedName.insert(expectedName.end(), {0, 0, 0, 0, 1, 0, 2, 0});
    EXPECT_EQ(firstDifference(name, expectedName), -1);
}

TEST(NewWorksheet, Wk1GraphIsTwoBytesLonger) {
    std::vector<Record> records = parseRecords(newWorksheet(WorksheetKind::Wk1, 3, 2));
    Bytes graph = recordOf(records, 0x2D).body;
    ASSERT_EQ(graph.size(), 439u);
    // The same four closing bytes as in Wks, then two zeros.
    EXPECT_EQ((Bytes(graph.begin() + 433, graph.end())), (Bytes{0x71, 0x71, 0x01, 0, 0, 0}));
    EXPECT_EQ(recordOf(records, 0x07).body.size(), 32u);
    // The type byte is 1 because this range has more than one cell.
    EXPECT_EQ(recordOf(records, 0x47).body.back(), 1);
}

TEST(NewWorksheet, SymphonyWindowIsNamedMain) {
    std::vector<Record> records = parseRecords(newWorksheet(WorksheetKind::Wrk, 1, 1));
    Bytes window = recordOf(records, 0x32).body;
    ASSERT_EQ(window.size(), 144u);
    // Pairs of an offset and the bytes expected from there on. Bytes between the spots are not
    // compared, so a change there passes this test; the length is checked above.
    const std::pair<std::size_t, Bytes> spots[] = {
        {0, {'M', 'A', 'I', 'N', 0}},
        {20, {0x71, 0, 0x09, 0, 0x08, 0, 0x14, 0}},
        {38, {0x59, 0x4D, 0, 0, 0x02, 0, 0x50, 0, 0x16, 0, 0xFF, 0, 0xFF, 0xFF}},
        {56, {0xFF, 0, 0xFF, 0x1F, 0, 0, 0xFF, 'M', 'A', 'I', 'N', 0}},
        {80, {0x61, 0xFF, 'M', 'A', 'I', 'N', 0}},
        {101, {0x31, 0x6C, 0xFF, 0xFF, 0, 0, 0x05, 0, 0x01, 0x01, 0, 0, 0, 0x69, 0x36, 0}},
    };
    for (const auto& [offset, bytes] : spots) {
        EXPECT_EQ(Bytes(window.begin() + static_cast<long>(offset),
                        window.begin() + static_cast<long>(offset + bytes.size())),
                  bytes)
            << "offset " << offset;
    }
    EXPECT_EQ(recordOf(records, 0x44).body, (Bytes{0x19, 0}));
    EXPECT_EQ(recordOf(records, 0x45).body, (Bytes{0x50, 0}));
    EXPECT_EQ(recordOf(records, 0x49).body, Bytes(8, 0xFF));
    // One cell: the NNAME type byte is 0.
    EXPECT_EQ(recordOf(records, 0x47).body.back(), 0);
}

// The last row is the row count less one in 16 bits, so 0 rows wrap round to FFFF. Three columns
// still end at column 2, and the type byte is 1.
TEST(NewWorksheet, ZeroRowsEndTheNameAtRowFFFF) {
    std::vector<Record> records = parseRecords(newWorksheet(WorksheetKind::Wr1, 0, 3));
    Bytes name = recordOf(records, 0x47).body;
    // Skips the 16 bytes of the padded name.
    EXPECT_EQ((Bytes(name.begin() + 16, name.end())), (Bytes{0, 0, 0, 0, 2, 0, 0xFF, 0xFF, 1}));
}

// The three calls go from a folder that doesn't exist to a new file and then to the same file
// again; the last depends on the file the second one made.
TEST(NewWorksheet, ReportsWhyItCantBeCreated) {
    ScratchDir dir;
    std::ostringstream err;
    RangeDataSummary summary;
    summary.rowCount = summary.columnCount = 1;
    EXPECT_FALSE(writeNewWorksheet(dir / "nodir/x.wk1", WorksheetKind::Wk1, "R", summary, err));
    EXPECT_EQ(err.str(), "creation failed: No such file or directory\n");

    EXPECT_TRUE(writeNewWorksheet(dir / "x.wk1", WorksheetKind::Wk1, "RESULTS", summary, err));
    // The name and the counts must be those of the call above, or the two encodings would differ.
    EXPECT_EQ(firstDifference(fileBytes(dir / "x.wk1"), newWorksheet(WorksheetKind::Wk1, 1, 1)),
              -1);
    // An existing file is never replaced.
    std::ostringstream again;
    // A stream of its own, since err still holds the first message.
    EXPECT_FALSE(writeNewWorksheet(dir / "x.wk1", WorksheetKind::Wk1, "R", summary, again));
    EXPECT_EQ(again.str(), "creation failed: File exists\n");
}

}  // namespace
