/*
 * Draws the banner on the headless screen, then reads cells back to check its text, colours and
 * extent.
 */
#include "use/use_screens.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include "testkit/headless_test.h"
#include "testkit/screen.h"

#include <gtest/gtest.h>

namespace {

namespace headless = console::headless;

using testkit::background;
using testkit::cellAt;
using testkit::foreground;

using UseScreens = testkit::HeadlessTest;

TEST_F(UseScreens, BannerKeepsTheEndsOfTheStatusLine) {
    // Background 5 differs from the banner's 7, so a banner that ran on into column 80 would fail
    // the last check.
    console::setColour(1, 5);
    console::printAt(24, 1, "<");
    console::printAt(24, 80, ">");
    use::drawRangeBanner();
    EXPECT_EQ(headless::textAt(24, 7, 68),
              "<< TEST DATA WORKSHEET MUST HAVE 'TESTDATA' AND 'RESULTS' RANGES  >>");
    EXPECT_EQ(foreground(24, 2), 0);
    EXPECT_EQ(background(24, 79), 7);
    EXPECT_EQ(cellAt(24, 1).character, '<');  // the ends are left as they are
    EXPECT_EQ(background(24, 80), 5);
}

}  // namespace
