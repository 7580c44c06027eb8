/*
 * Runs the quiz on networks with known weights and compares the drawn screen with the expected
 * one. Each test fills a NetworkState, quiz plays runTest until it asks for a key, and the screen
 * left behind is then read by row and column, both counted from 1.
 */
#include "demo/screens/test_screen.h"

#include "demo_fixture.h"

namespace demo::testing {
namespace {

using TestScreen = DemoTest;

// No key is scripted, so ScriptEnded is the expected way out and leaves the finished screen for
// the checks. FAIL returns from the function it stands in, which must therefore return void.
void quiz(const NetworkState& s) {
    try {
        runTest(s);
        FAIL() << "the quiz waits for a key";
    } catch (const headless::ScriptEnded&) {
    }
}

// Brown is right only for blue plus red plus yellow, so one check mark and a score of 1 remain.
TEST_F(TestScreen, WithAllWeightsZeroEveryAnswerIsBrown) {
    NetworkState s;
    loadPatternTable(s);
    quiz(s);
    EXPECT_EQ(testkit::screenRows(7, 21), testkit::drawn(R"(
                                 SCORE =  1 / 7

                 ┌─────────────────────────────────────────────┐
                 │                                             │
                 │   Blue by itself gives brown.               │
                 │   Red by itself gives brown.                │
                 │   Yellow by itself gives brown.             │
                 │   Blue plus red gives brown.                │
                 │   Blue plus yellow gives brown.             │
                 │   Red plus yellow gives brown.              │
                 │ √ Blue plus red plus yellow gives brown.    │
                 │                                             │
                 └─────────────────────────────────────────────┘

                                  HOW AM I DOING?
)"));
    // Row 7 is the first row compared above, which puts the check mark in row 17, column 20. Rows
    // 8 and 20 lie just outside the box and keep background 0.
    EXPECT_EQ(foreground(17, 20), 4);
    EXPECT_EQ(background(17, 20), 1);
    EXPECT_EQ(foreground(21, 35), 31);
    EXPECT_EQ(background(20, 30), 0);
    EXPECT_EQ(background(8, 30), 0);
}

TEST_F(TestScreen, TheStandardWeightsScoreSeven) {
    NetworkState s;
    loadPatternTable(s);
    setStandardWeights(s);
    quiz(s);
    EXPECT_EQ(testkit::screenRows(7, 21), testkit::drawn(R"(
                                 SCORE =  7 / 7

                 ┌─────────────────────────────────────────────┐
                 │                                             │
                 │ √ Blue by itself gives blue.                │
                 │ √ Red by itself gives red.                  │
                 │ √ Yellow by itself gives yellow.            │
                 │ √ Blue plus red gives violet.               │
                 │ √ Blue plus yellow gives green.             │
                 │ √ Red plus yellow gives orange.             │
                 │ √ Blue plus red plus yellow gives brown.    │
                 │                                             │
                 └─────────────────────────────────────────────┘

                                  HOW AM I DOING?
)"));
}

}  // namespace
}  // namespace demo::testing
