#include "use/use_screens.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include <gtest/gtest.h>

namespace {

namespace headless = console::headless;

const console::Cell& cell(int row, int column) { return console::screen().at(row, column); }
int foreground(int row, int column) { return console::foregroundOf(cell(row, column).attribute); }
int background(int row, int column) { return console::backgroundOf(cell(row, column).attribute); }

TEST(UseScreens, BannerKeepsTheEndsOfTheStatusLine) {
    headless::reset();
    console::setColour(1, 5);
    console::printAt(24, 1, "<");
    console::printAt(24, 80, ">");
    use::drawRangeBanner();
    EXPECT_EQ(headless::textAt(24, 7, 68),
              "<< TEST DATA WORKSHEET MUST HAVE 'TESTDATA' AND 'RESULTS' RANGES  >>");
    EXPECT_EQ(foreground(24, 2), 0);
    EXPECT_EQ(background(24, 79), 7);
    EXPECT_EQ(cell(24, 1).character, '<');  // the ends are left as they are
    EXPECT_EQ(background(24, 80), 5);
}

}  // namespace
