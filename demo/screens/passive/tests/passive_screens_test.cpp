/*
 * Runs the passive screens on a headless console and checks their timing, the keys they use and
 * the cells they leave. A test queues keys or sets the simulated clock first, calls the screen,
 * and reads clock, pending keys and screen model once it has returned. The two boxed screens are
 * compared with a drawn picture of rows 5 to 19, the help screens by single cells, so their body
 * wording is not pinned.
 */
#include "demo/screens/passive/passive_screens.h"

#include "demo/screens/passive/tests/screen_fixture.h"
#include "testkit/screen.h"

#include <cmath>

namespace demo {
namespace {

using namespace demo::testing;
namespace headless = console::headless;

using PassiveScreens = ScreenTest;

// About 55 ms, the period of the PC's 18.2-per-second timer.
constexpr double kTick = 1.0 / 18.2;

struct LogoTiming {
    double startClock;
    double roundedStart;
};

// The wait ends two seconds after the start rounded to a whole second, so it really lasts 1.5 to
// 2.5 seconds: from 36000.3 to 36002 is 1.7, from 36000.7 to 36003 is 2.3, and from 86399.8 to
// 86402, two seconds past midnight, is 2.2.
TEST_F(PassiveScreens, LogoWaitsTwoSecondsFromTheRoundedClock) {
    // The last case starts just before midnight, where the clock starts again from 0.
    for (const LogoTiming& c : {LogoTiming{36000.3, 36000.0}, LogoTiming{36000.7, 36001.0},
                                LogoTiming{86399.8, 86400.0}}) {
        SCOPED_TRACE(c.startClock);
        headless::reset(c.startClock);
        headless::setIdleLimit(10.0);  // a wait that never ends fails the test
        LogoScreen();
        // This difference needs a headless clock that counts on past 86400; one that wrapped would
        // make the midnight case negative.
        const double elapsed = headless::clock() - c.startClock;
        EXPECT_GE(elapsed, 1.5);
        EXPECT_LE(elapsed, 2.5);
        EXPECT_NEAR(elapsed, c.roundedStart + 2.0 - c.startClock, 2 * kTick);
        EXPECT_EQ(console::screen().mode, 0);
    }
}

TEST_F(PassiveScreens, KeysDoNotShortenTheLogo) {
    // The keys are timed for half a second into the wait, when the logo is already up.
    headless::pushKeys("ab", headless::clock() + 0.5);
    const double before = headless::clock();
    LogoScreen();
    EXPECT_GE(headless::clock() - before, 1.5);
}

// The box of the version and credits screens is bright white on blue, on black.
void expectProductBoxColours() {
    // Row 12, column 40 is a blank inside the box on both screens, and column 10 lies left of the
    // box's edge at column 18.
    const auto& cell = console::screen().at(12, 40);
    EXPECT_EQ(console::foregroundOf(cell.attribute), 15);
    EXPECT_EQ(console::backgroundOf(cell.attribute), 1);
    EXPECT_EQ(console::backgroundOf(console::screen().at(12, 10).attribute), 0);
}

TEST_F(PassiveScreens, VersionScreen) {
    // The second key is there to be left over: one pending key shows that the screen did not use
    // up both.
    headless::pushKeys("ab");
    VersionScreen();
    EXPECT_EQ(headless::pendingKeys(), 1u) << "one key ends it";
    EXPECT_EQ(testkit::screenRows(5, 19), testkit::drawn(R"(
                 ╔════════════════════════════════════════════╗
                 ║                                            ║
                 ║         THE ORVALE NEURAL NETWORK          ║
                 ║                                            ║
                 ║                 Version 2.0                ║
                 ║                                            ║
                 ║         ──────────────────────────         ║
                 ║                                            ║
                 ║              Copyright (C) by              ║
                 ║                                            ║
                 ║      NOWHERE NEURAL WORKS, FABLEWOOD       ║
                 ║                                            ║
                 ║             All rights reserved            ║
                 ║                                            ║
                 ╚════════════════════════════════════════════╝
)"));
    expectProductBoxColours();
}

// CreditsScreen flushes nothing, so the waiting key ends it without the clock moving at all; hence
// the exact comparison of the times.
TEST_F(PassiveScreens, CreditsScreenEndsOnAKeyTypedAhead) {
    headless::pushKeys("a");
    const double before = headless::clock();
    CreditsScreen();
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_EQ(headless::clock(), before) << "no wait once a key is there";
    // A maker line, no rule.
    EXPECT_EQ(testkit::screenRows(5, 19), testkit::drawn(R"(
                 ╔════════════════════════════════════════════╗
                 ║                                            ║
                 ║         THE ORVALE NEURAL NETWORK          ║
                 ║                                            ║
                 ║               is a product of              ║
                 ║                                            ║
                 ║       NOWHERE NEURAL WORKS COMPANY         ║
                 ║                                            ║
                 ║              12 Figment Lane               ║
                 ║                                            ║
                 ║           Fablewood, Nowhereland           ║
                 ║                                            ║
                 ║               (555) 555-0142               ║
                 ║                                            ║
                 ╚════════════════════════════════════════════╝
)"));
    expectProductBoxColours();
    EXPECT_EQ(console::screen().cursorRow, 23);
    EXPECT_EQ(console::screen().cursorColumn, 1);
}

// One case of the layout test. lastBodyRow is the last row with text: eleven lines from row 11 end
// on row 21, and the empty twelfth line of WhoCaresScreen does not count.
struct HelpScreen {
    void (*show)();
    const char* heading;
    int headingColumn;
    int lastBodyRow;
};

TEST_F(PassiveScreens, HelpScreensShareOneLayout) {
    for (const HelpScreen& s :
         {HelpScreen{IntroductionScreen, "INTRODUCTION", 35, 21},
          HelpScreen{WhoCaresScreen, "WHO CARES?", 36, 21},
          HelpScreen{UsingThisProgramScreen, "USING THIS PROGRAM", 33, 21},
          HelpScreen{LearningTheAlgorithmScreen, "LEARNING THE ALGORITHM", 30, 21}}) {
        SCOPED_TRACE(s.heading);
        // Without a fresh console the unused second key would carry over into the next screen's
        // count.
        headless::reset();
        headless::pushKeys("ab");
        s.show();
        EXPECT_EQ(headless::pendingKeys(), 1u) << "one key ends it";
        EXPECT_TRUE(showsAt(1, 28, "THE ORVALE NEURAL NETWORK"));
        EXPECT_TRUE(showsAt(7, s.headingColumn, s.heading));
        EXPECT_EQ(codeAt(5, 1), 201);
        // 204 and 185 are the divider's joints; the frame's plain side, 186, would stand here if
        // the frame were drawn last.
        EXPECT_EQ(codeAt(9, 1), 204);
        EXPECT_EQ(codeAt(9, 80), 185);
        EXPECT_EQ(codeAt(23, 1), 200);
        EXPECT_NE(codeAt(11, 8), ' ');
        EXPECT_NE(codeAt(s.lastBodyRow, 8), ' ');
        // The rows start below the divider, which fills row 9. Text begins at column 8, so a line
        // of more than 66 characters fails at column 74.
        for (int row = 10; row <= 22; ++row) {
            EXPECT_TRUE(blankBetween(row, 2, 7)) << row;
            EXPECT_TRUE(blankBetween(row, 74, 79)) << row;
        }
        EXPECT_TRUE(blankBetween(22, 2, 79));
        EXPECT_EQ(console::backgroundOf(console::screen().at(15, 40).attribute), 1);
    }
}

}  // namespace
}  // namespace demo
