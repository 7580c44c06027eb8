/*
 * Checks the console's text and graphics model through the headless host, with no real terminal.
 * The tests act through the console's printing, colour and mode calls, then compare the
 * characters, attributes and cursor that the model holds. That model is shared by the whole
 * process, so the fixture resets it before each test. Rows and columns count from 1, on a screen
 * of 25 by 80.
 */
#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include <gtest/gtest.h>

namespace {

using console::Ending;
namespace headless = console::headless;

class Screen : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    static std::pair<int, int> cursor() {
        return {console::screen().cursorRow, console::screen().cursorColumn};
    }
};

// The last ten characters fill columns 71 to 80 of row 25. The wrap then stays pending instead of
// scrolling, and the line end that follows settles it in column 1 of the same row, with row 1
// still in place.
TEST_F(Screen, LastCellOfTheScreenDoesNotScroll) {
    console::printAt(1, 1, "top");
    console::printAt(24, 80, "x");
    console::printAt(25, 71, "0123456789");
    EXPECT_EQ(headless::textAt(1, 1, 3), "top");
    EXPECT_EQ(headless::textAt(24, 80, 1), "x");
    EXPECT_EQ(headless::textAt(25, 71, 10), "0123456789");
    EXPECT_TRUE(console::screen().pendingWrap);

    console::printText("", Ending::LineEnd);
    EXPECT_EQ(cursor(), std::make_pair(25, 1));
    EXPECT_EQ(headless::textAt(1, 1, 3), "top");
}

TEST_F(Screen, LineEndOnTheLastRowStaysThere) {
    console::printAt(25, 5, "end");
    console::printText("", Ending::LineEnd);
    EXPECT_EQ(cursor(), std::make_pair(25, 1));
    EXPECT_EQ(headless::textAt(25, 5, 3), "end");
}

// The 80 blanks leave a wrap pending on row 10, and the line end uses it up: the cursor lands on
// row 11, not 12.
TEST_F(Screen, FullRowThenLineEndMovesOnce) {
    console::locate(10, 1);
    console::printText(std::string(80, ' '), Ending::LineEnd);
    EXPECT_EQ(cursor(), std::make_pair(11, 1));
}

// Here "a" and "b" take columns 79 and 80, and only the arrival of "c" carries out the wrap to row
// 4.
TEST_F(Screen, PendingWrapStartsTheNextRow) {
    console::locate(3, 79);
    console::printText("abc");
    EXPECT_EQ(headless::textAt(3, 79, 2), "ab");
    EXPECT_EQ(headless::textAt(4, 1, 1), "c");
    EXPECT_EQ(cursor(), std::make_pair(4, 2));
    console::locate(3, 80);
    console::printText("z");
    console::locate(7);  // a locate cancels the pending wrap and keeps the column
    EXPECT_EQ(cursor(), std::make_pair(7, 80));
    EXPECT_FALSE(console::screen().pendingWrap);
}

TEST_F(Screen, TabGoesToTheNextPrintZone) {
    // Zones are 14 columns wide and start at 1, 15, 29, 43, 57 and 71. A cursor already on a
    // zone's first column moves a full zone on, as 15 to 29 shows.
    const std::pair<int, int> cases[] = {{1, 15}, {2, 15}, {14, 15}, {15, 29}, {57, 71}, {70, 71}};
    for (auto [from, to] : cases) {
        console::locate(5, from);
        console::printText("", Ending::Tab);
        EXPECT_EQ(cursor(), std::make_pair(5, to)) << "from column " << from;
    }
    // After 71 the next zone would start at 85, beyond column 80, so the tab goes to the next row.
    console::locate(5, 71);
    console::printText("", Ending::Tab);
    EXPECT_EQ(cursor(), std::make_pair(6, 1));
    // The zone is reached by writing blanks in the current colours.
    console::setColour(14, 1);
    console::locate(8, 1);
    console::printText("ab", Ending::Tab);
    console::printText("c");
    EXPECT_EQ(headless::textAt(8, 1, 15), "ab            c");
    // Column 10 lies in the blanks of the tab. 0x1E is background 1 in the high digit and
    // foreground 14 in the low one.
    EXPECT_EQ(console::screen().at(8, 10).attribute, 0x1E);
}

TEST_F(Screen, ColoursAndBlink) {
    console::setColour(15, 1, 3);
    console::printAt(2, 2, "A");
    // 30 is 14 plus 16 for blinking, which sets the attribute's top bit: 0x80 + 0x10 + 0x0E =
    // 0x9E. The background left out keeps its value of 1.
    console::setColour(30);
    console::printText("B");
    // A foreground of -1 keeps both the colour and the blinking, so only the background changes:
    // 0x80 + 0x40 + 0x0E = 0xCE.
    console::setColour(-1, 4);
    console::printText("C");
    const auto& model = console::screen();
    EXPECT_EQ(model.at(2, 2).attribute, 0x1F);
    EXPECT_EQ(model.at(2, 3).attribute, 0x9E);
    EXPECT_EQ(model.at(2, 4).attribute, 0xCE);
    EXPECT_EQ(model.border, 3);
    EXPECT_THROW(console::setColour(32), console::Failure);
    EXPECT_THROW(console::locate(26, 1), console::Failure);
    EXPECT_THROW(console::locate(1, 0), console::Failure);
}

TEST_F(Screen, ClearScreenUsesTheBackground) {
    console::printAt(5, 5, "text");
    console::setColour(14, 1);
    console::clearScreen();
    EXPECT_EQ(headless::rowText(5), std::string(80, ' '));
    EXPECT_EQ(console::screen().at(25, 80).attribute, 0x1E);
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

TEST_F(Screen, NumbersAtTheCursor) {
    console::locate(3, 1);
    console::printNumber(0.5f);
    console::printNumber(-3LL, Ending::LineEnd);
    console::printUsing("+#.####", 0.0f);
    // A positive number has a blank in place of its sign and each number is followed by a blank: "
    // .5 " and "-3 " make seven characters, and the eighth is an untouched cell.
    EXPECT_EQ(headless::textAt(3, 1, 8), " .5 -3  ");
    EXPECT_EQ(headless::textAt(4, 1, 7), "+0.0000");
}

TEST_F(Screen, EveryChangeBumpsTheVersion) {
    auto version = console::screen().version;
    console::printText("x");
    EXPECT_GT(console::screen().version, version);
    version = console::screen().version;
    // A plot counts as a change too, even though no graphics mode was set here.
    console::plot(1, 1);
    EXPECT_GT(console::screen().version, version);
}

TEST_F(Screen, GraphicsPageNeedsTheHost) {
    headless::setGraphicsAvailable(false);
    // A refused mode must leave the old one in force, not a half-made switch.
    EXPECT_THROW(console::setScreenMode(2), console::Failure);
    EXPECT_EQ(console::screen().mode, 0);
    headless::setGraphicsAvailable(true);
    // The text is there so that the blank row afterwards proves that the switch cleared the page.
    // The return to mode 0 is checked the same way, for pixels and text.
    console::printAt(1, 1, "text");
    console::setScreenMode(2);
    EXPECT_EQ(console::screen().mode, 2);
    EXPECT_EQ(headless::rowText(1), std::string(80, ' '));
    console::printAt(1, 1, "on the page");
    console::plot(5, 5);
    console::setScreenMode(0);
    EXPECT_FALSE(console::screen().pixel(5, 5));
    EXPECT_EQ(headless::rowText(1), std::string(80, ' '));
}

}  // namespace
