/*
 * Checks the frame drawn on the headless console: its characters as one picture, its colours as
 * rows of hex digits, and then the changes made to the menu bar and the status line. Rows and
 * columns on the screen count from 1, while the vectors of colour rows count from 0, so screen row
 * 2 is element 1. Each expected row is built to be exactly 80 cells wide.
 */
#include "screenlib/frame.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include "testkit/headless_test.h"
#include "testkit/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace headless = console::headless;

// One plane of the colours, row by row: a hex digit per cell.
std::vector<std::string> colourRows(bool background) {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) {
        std::string line;
        for (int column = 1; column <= 80; ++column) {
            // One attribute holds both colours of a cell; the flag picks which of the two is
            // written. Each is used as an index into the 16 digits, so 15 becomes "f".
            const auto attribute = console::screen().at(row, column).attribute;
            const int colour =
                background ? console::backgroundOf(attribute) : console::foregroundOf(attribute);
            line += "0123456789abcdef"[colour];
        }
        rows.push_back(line);
    }
    return rows;
}

using Frame = testkit::HeadlessTest;

// Compares text and backgrounds over the whole screen, but foregrounds only at chosen cells.
TEST_F(Frame, WholeScreenAsStartLeavesIt) {
    environment::drawMenuFrame();
    EXPECT_EQ(testkit::screenText(), testkit::drawn(R"(
               THE ORVALE NEURAL NETWORK APPLICATION ENVIRONMENT
   Create Network File     Train Network     Use Network     Quit        Help
════════════════════════════════════════════════════════════════════════════════



















════════════════════════════════════════════════════════════════════════════════
                       << PRESS SPACEBAR TO ACCESS MENU >>
 (C) NOWHERE NEURAL WORKS COMPANY   12 Figment Lane, Fablewood   (555) 555-0142
)"));
    // Red title and notice, white menu bar and status line with black ends, cyan work area.
    const std::vector<std::string> backgrounds = {
        "44444444444444444444444444444444444444444444444444444444444444444444444444444444",
        "07777777777777777777777777777777777777777777777777777777777777777777777777777770",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "33333333333333333333333333333333333333333333333333333333333333333333333333333333",
        "07777777777777777777777777777777777777777777777777777777777777777777777777777770",
        "44444444444444444444444444444444444444444444444444444444444444444444444444444444",
    };
    // A whole-row comparison also catches a fill that runs one cell too far, such as white in
    // column 1 or 80 of rows 2 and 24, where the black ends belong.
    EXPECT_EQ(colourRows(true), backgrounds);
    // White title and notice, black menu, lines and status line.
    EXPECT_EQ(testkit::foreground(1, 16), 15);
    EXPECT_EQ(testkit::foreground(2, 4), 0);
    // The rules are checked along their full length, as they are drawn in one piece from column 1
    // to 80.
    for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(testkit::foreground(3, column), 0);
        EXPECT_EQ(testkit::foreground(23, column), 0);
    }
    EXPECT_EQ(testkit::foreground(24, 30), 0);
    // The notice is exactly 80 characters long, so its colour must reach the last cell of the
    // screen.
    EXPECT_EQ(testkit::foreground(25, 80), 15);
    // The check must accept what drawMenuFrame has just drawn; the two repeat the same positions
    // separately and have to be changed together.
    EXPECT_TRUE(environment::menuFrameIsDrawn());
}

// The opposite case: without the title and rules the answer is false, which tells a program that
// it was started on its own.
TEST_F(Frame, NotDrawnOnABlankScreen) { EXPECT_FALSE(environment::menuFrameIsDrawn()); }

TEST_F(Frame, HighlightedEntryIsWhiteOnBlackInItsPlace) {
    environment::drawMenuFrame();
    // Entry 1 is "Train Network", 13 characters from column 28, so cells 28 to 40 change.
    environment::drawMenuEntry(1, true);
    // The text of the row stays as it was, since highlighting only changes colours.
    EXPECT_EQ(headless::rowText(2),
              "   Create Network File     Train Network     Use Network     Quit        Help   ");
    // 27 + 13 + 40 cells: just the entry turns white, and the other entries stay black.
    EXPECT_EQ(colourRows(false)[1],
              std::string(27, '0') + std::string(13, 'f') + std::string(40, '0'));
    // The black end cells count separately here: 1 + 26 + 13 + 39 + 1 makes 80. The entry's
    // background is black like the ends, but the white bar resumes right after it.
    EXPECT_EQ(colourRows(true)[1],
              "0" + std::string(26, '7') + std::string(13, '0') + std::string(39, '7') + "0");
}

TEST_F(Frame, StatusLineCentresItsText) {
    environment::drawMenuFrame();
    environment::showStatus("Training NET1");
    // 78 - 13 leaves 65 cells, halved to 32, so the text starts at column 34 with 33 blanks before
    // it. The odd cell goes to the right.
    EXPECT_EQ(headless::rowText(24), std::string(33, ' ') + "Training NET1" + std::string(34, ' '));
    environment::showSpacebarStatus();
    // 23 blanks put the message at column 24, the place drawMenuFrame gives it. Centring by
    // showStatus would leave only 22, so this fails if the message is ever passed through it.
    EXPECT_EQ(headless::rowText(24),
              std::string(23, ' ') + "<< PRESS SPACEBAR TO ACCESS MENU >>" + std::string(22, ' '));
}

}  // namespace
