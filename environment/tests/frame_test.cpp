/*
 * Checks that environment::drawMenuFrame paints the same screen as launcher::MenuFrame, by drawing
 * both on the headless console and comparing character and attribute in each cell.
 */
#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "environment/frame/environment_frame.h"
#include "launcher/launcher.h"

#include <gtest/gtest.h>

namespace {

TEST(Frame, IsStartsFrameCellForCell) {
    console::headless::reset();
    launcher::MenuFrame();
    // Taken by value, so the reset and second drawing below leave this picture alone.
    const console::ScreenModel start = console::screen();
    console::headless::reset();
    EXPECT_FALSE(environment::menuFrameIsDrawn());
    environment::drawMenuFrame();
    EXPECT_TRUE(environment::menuFrameIsDrawn());
    for (int row = 1; row <= console::kRows; ++row)
        for (int column = 1; column <= console::kColumns; ++column) {
            EXPECT_EQ(console::screen().at(row, column).character, start.at(row, column).character) << row << "," << column;
            EXPECT_EQ(console::screen().at(row, column).attribute, start.at(row, column).attribute) << row << "," << column;
        }
}

}  // namespace
