/*
 * Runs the launcher inside the test process on the headless console, where clock, keys and
 * equipment are set by the test and the screen can be read back. There is no center to start, so a
 * run that gets through the title and the frame ends with a failure status and a message, which is
 * captured. The console's state is shared by the whole process, so each run begins with a reset.
 * The idle limit ends a wait that no key will end.
 */
#include "launcher/launcher.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "screenlib/frame.h"

#include "testkit/headless_test.h"
#include "testkit/screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace headless = console::headless;

using testkit::background;
using testkit::foreground;

class Start : public testkit::HeadlessTest {
protected:
    // START with no center to hand over to: it tells why and returns a failure.
    void runStart(double clock, bool monochrome = false) {
        // The reset comes first, so that the limit and the equipment set after it hold for this
        // run.
        headless::reset(clock);
        headless::setIdleLimit(10.0);
        headless::setMonochrome(monochrome);
        testing::internal::CaptureStderr();
        int status = launcher::runStart();
        std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, EXIT_FAILURE);
        EXPECT_NE(error.find("center"), std::string::npos) << error;
    }
};

TEST_F(Start, LogoStaysAboutThreeSecondsFromTheRoundedStart) {
    struct Case {
        // The wait should end three seconds after the rounded start: 36003 - 36000.4 is 2.6, 36004
        // - 36000.6 is 3.4. From 86398.6 it ends at 86402, two seconds into the next day, again
        // after 3.4.
        double start, shortest, longest;
    };
    // 36000.4 rounds down to 36000, so the wait ends 2.6 s later; 36000.6 rounds up to 36001.
    for (Case c : {Case{36000.4, 2.5, 2.7}, Case{36000.6, 3.3, 3.5},
                   Case{86398.6, 3.3, 3.5}}) {  // the last passes midnight
        SCOPED_TRACE(c.start);
        runStart(c.start);
        // The headless clock must run on past 86400 for this difference to hold across midnight.
        double waited = headless::clock() - c.start;
        EXPECT_GE(waited, c.shortest);
        EXPECT_LE(waited, c.longest);
        EXPECT_EQ(console::screen().mode, 0);
    }
}

TEST_F(Start, KeyTypedDuringTheLogoIsLeftForCenter) {
    headless::reset();
    headless::pushKeys(" ");
    headless::setIdleLimit(10.0);
    testing::internal::CaptureStderr();
    launcher::runStart();
    testing::internal::GetCapturedStderr();
    // The key is still in the queue: neither the logo nor the wait after it has taken it.
    EXPECT_EQ(headless::pendingKeys(), 1u);
}

// The frame itself, its text and colours, is the frame test's; START leaves exactly that.
TEST_F(Start, LeavesTheEnvironmentsFrame) {
    runStart(36000.0);
    const std::string text = testkit::screenText();
    // A copy, because the reset and the second drawing below overwrite the console's own screen.
    const console::ScreenModel left = console::screen();
    headless::reset();
    environment::drawMenuFrame();
    EXPECT_EQ(text, testkit::screenText());
    // The text says nothing of colours, so the attributes are compared cell by cell; the first
    // difference ends the test.
    for (int row = 1; row <= console::kRows; ++row)
        for (int column = 1; column <= console::kColumns; ++column)
            ASSERT_EQ(left.at(row, column).attribute, console::screen().at(row, column).attribute)
                << row << "," << column;
    // The cursor position is START's own last step before the handover.
    EXPECT_EQ(left.cursorRow, 24);
    EXPECT_EQ(left.cursorColumn, 1);
    EXPECT_EQ(left.foreground, 0);
    EXPECT_EQ(left.background, 0);
}

TEST_F(Start, MonochromeTitleWaitsForAFreshKey) {
    headless::reset(36000.0);
    headless::setMonochrome(true);
    headless::setIdleLimit(10.0);
    headless::pushKeys("a");  // typed ahead: discarded
    // The only key is thrown away, so the title waits until the idle limit ends the script; had
    // the key counted, runStart would have returned.
    EXPECT_THROW(launcher::runStart(), headless::ScriptEnded);
    EXPECT_EQ(testkit::screenRows(5, 19), testkit::drawn(R"(
           ╔════════════════════════════════════════════════════════╗
           ║                                                        ║
           ║   THE ORVALE NEURAL NETWORK APPLICATION ENVIRONMENT    ║
           ║                                                        ║
           ║                     is a product of                    ║
           ║                                                        ║
           ║             NOWHERE NEURAL WORKS COMPANY               ║
           ║                                                        ║
           ║                    12 Figment Lane                     ║
           ║                                                        ║
           ║               Fablewood, Nowhereland                   ║
           ║                                                        ║
           ║                     (555) 555-0142                     ║
           ║                                                        ║
           ╚════════════════════════════════════════════════════════╝
)"));
    // Column 40 is red inside the box and black on row 4, just above its top edge.
    EXPECT_EQ(background(12, 40), 4);
    EXPECT_EQ(background(4, 40), 0);
    // Row 23 is where the cursor is put before the wait for a key, so the run stopped there.
    EXPECT_EQ(console::screen().cursorRow, 23);

    // A key after five seconds leads straight to the frame.
    headless::reset(36000.0);
    headless::setMonochrome(true);
    headless::setIdleLimit(10.0);
    headless::pushKeys("b", 36005.0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher::runStart(), EXIT_FAILURE);
    testing::internal::GetCapturedStderr();
    // The key comes at 36005, after the three seconds ended at 36003, so no further wait may be
    // added.
    EXPECT_LT(headless::clock(), 36005.2);
    // The 35 characters of the message, from column 24 of row 24, show that the frame was reached.
    EXPECT_EQ(headless::textAt(24, 24, 35), "<< PRESS SPACEBAR TO ACCESS MENU >>");
}

}  // namespace
