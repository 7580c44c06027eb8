#include "demo/screens/test_screen.h"

#include "demo_fixture.h"

namespace demo::testing {
namespace {

using TestScreen = DemoTest;

void quiz(const NetworkState& s) {
    try {
        runTest(s);
        FAIL() << "the quiz waits for a key";
    } catch (const headless::ScriptEnded&) {
    }
}

TEST_F(TestScreen, WithAllWeightsZeroEveryAnswerIsBrown) {
    NetworkState s;
    loadPatternTable(s);
    quiz(s);
    const std::pair<int, const char*> prompts[] = {
        {11, "Blue by itself gives "}, {12, "Red by itself gives "}, {13, "Yellow by itself gives "},
        {14, "Blue plus red gives "}, {15, "Blue plus yellow gives "}, {16, "Red plus yellow gives "},
        {17, "Blue plus red plus yellow gives "}};
    for (auto [row, prompt] : prompts) {
        const std::string line = std::string(prompt) + "brown.";
        EXPECT_EQ(cellsAt(row, 22, static_cast<int>(line.size())), line);
        EXPECT_EQ(codeAt(row, 20), row == 17 ? 251 : ' ') << row;
    }
    EXPECT_EQ(foreground(17, 20), 4);
    EXPECT_EQ(background(17, 20), 1);
    EXPECT_EQ(cellsAt(7, 34, 14), "SCORE =  1 / 7");
    EXPECT_EQ(cellsAt(21, 35, 15), "HOW AM I DOING?");
    EXPECT_EQ(foreground(21, 35), 31);
    EXPECT_EQ(codeAt(9, 18), 218);
    EXPECT_EQ(codeAt(9, 64), 191);
    EXPECT_EQ(codeAt(19, 18), 192);
    EXPECT_EQ(codeAt(19, 64), 217);
    EXPECT_EQ(codeAt(12, 64), 179);
    EXPECT_EQ(background(20, 30), 0);
    EXPECT_EQ(background(8, 30), 0);
}

TEST_F(TestScreen, TheStandardWeightsScoreSeven) {
    NetworkState s;
    loadPatternTable(s);
    setStandardWeights(s);
    quiz(s);
    EXPECT_EQ(cellsAt(7, 34, 14), "SCORE =  7 / 7");
    EXPECT_EQ(cellsAt(14, 22, 27), "Blue plus red gives violet.");
    for (int row = 11; row <= 17; ++row) EXPECT_EQ(codeAt(row, 20), 251) << row;
}

}  // namespace
}  // namespace demo::testing
