// A worksheet another program wrote (a WKS with its own record after BOF, a 16-byte RANGE, a
// heading row, formatted cells, a date, a string formula) through the whole path of one's own
// data: namerange names TRAINDATA, TESTDATA and RESULTS, then create, train, USE and getrange.
#include "environment/namerange/namerange_run.h"
#include "environment/tests/xor_path.h"
#include "testkit/real_readers.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace testkit;
using worksheet::WorksheetKind;
namespace opcode = worksheet::opcode;

// Exclusive or as another program saves it: its own record after BOF, a 16-byte RANGE, a heading
// row; the training records in A2..C5 (formatted numbers), the questions in A8..B11, room for the
// answers in D8..D11 (formatted blanks); a date and a string formula aside.
Bytes xorOfAnotherProgram() {
    constexpr std::uint8_t kFixed2 = 0x02;
    constexpr std::uint8_t kDate = 0x72;
    Sheet sheet;
    addBof(sheet, WorksheetKind::Wks);
    addRecord(sheet, 0x5405, {0x01, 0x00});
    addRecord(sheet, opcode::kRange, {0, 0, 0, 0, 5, 0, 10, 0, 0x2A, 0, 0, 0, 0x10, 0, 0, 0});
    addRecord(sheet, 0x2F, {1});
    const char* const heading[] = {"a", "b", "xor"};
    for (std::uint16_t c = 0; c < 3; ++c) addLabel(sheet, 0xFF, c, 0, '^', heading[c]);
    addFormula(sheet, 0xFF, 5, 0, 0.0);
    addString(sheet, 0xFF, 5, 0, "made elsewhere");
    const int train[4][3] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};
    for (std::uint16_t r = 0; r < 4; ++r) {
        for (std::uint16_t c = 0; c < 3; ++c)
            addNumber(sheet, kFixed2, c, static_cast<std::uint16_t>(r + 1), train[r][c]);
    }
    addNumber(sheet, kDate, 5, 1, 36526);
    addLabel(sheet, 0xFF, 0, 6, '\'', "questions");
    const int questions[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    for (std::uint16_t r = 0; r < 4; ++r) {
        const auto row = static_cast<std::uint16_t>(r + 7);
        addInteger(sheet, 0xFF, 0, row, static_cast<std::int16_t>(questions[r][0]));
        addInteger(sheet, 0xFF, 1, row, static_cast<std::int16_t>(questions[r][1]));
        addBlank(sheet, kFixed2, 3, row);
    }
    addEof(sheet);
    return sheet.bytes;
}

// The readers nobody here wrote see every cell but RESULTS's as it was.
TEST(OwnWorksheet, OfAnotherProgramNamedByNamerangeGoesThroughTheWholePath) {
    const InScratchFolder folder("own-worksheet");
    writeFile("XOR.WKS", xorOfAnotherProgram());
    std::ostringstream out, err;
    ASSERT_EQ(environment::runNamerange(
                  {"XOR.WKS", "TRAINDATA=A2..C5", "TESTDATA=A8..B11", "RESULTS=D8..D11"}, out, err),
              0)
        << err.str();
    EXPECT_EQ(err.str(),
              "namerange: XOR.WKS: RANGE record of 16 bytes written as 8\n"
              "namerange: XOR.WKS: RANGE record moved to follow BOF\n");
    environment_test::expectTheAnswersOfXor();
    if (HasFatalFailure() || IsSkipped()) return;
    if (!haveTool("ssconvert")) GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
    const CellMap changed = changes(readWithSsconvert(folder.path, "XOR.WKS"),
                                    readWithSsconvert(folder.path, "results.wks"));
    EXPECT_EQ(changed.size(), 4u) << ::testing::PrintToString(changed);
    for (const auto& [position, value] : changed) EXPECT_EQ(position.second, 3) << value;
}

}  // namespace
