// The headless host's screen model read as a test wants it: whole rows as text drawn as the
// screen looks, single cells, colours where colour is the point, the graphics page.
#pragma once

#include "console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testkit {

// Rows first..last of the text screen as UTF-8 (code page 437 through the console's table),
// blanks at the end of each row left out, each row ended by "\n": compared with a raw string
// literal, a test shows the screen as it looks.
std::string screenRows(int first, int last);
// The whole text screen, rows 1 to 25, as screenRows gives them.
std::string screenText();
// A picture of rows written as a raw string literal that starts on the line after its opening
// quote: the picture without that first line break.
std::string drawn(std::string_view picture);

const console::Cell& cellAt(int row, int column);
// The code page 437 character at (row, column).
int codeAt(int row, int column);
// Columns [column, column + length) of a row as code page 437 bytes.
std::string cellsAt(int row, int column, int length);
// The colours as a COLOR statement names them: foreground 0-15, plus 16 when the cell blinks;
// background 0-7.
int foreground(int row, int column);
int background(int row, int column);

// Succeeds when the text (code page 437) stands at (row, column); the failure names what stands
// there instead.
::testing::AssertionResult showsAt(int row, int column, const std::string& text);
// True when the row holds nothing but blanks in [first, last].
bool blankBetween(int row, int first, int last);

// Set pixels in the rectangle [x0, x1] x [y0, y1].
int pixelsIn(int x0, int y0, int x1, int y1);
// The graphics page as the terminal shows it: each cell of 8 x 8 pixels is a braille character of
// 2 x 4 dots, each dot lit when any pixel of its 4 x 2 block is set; a cell holding text shows the
// text instead.
std::string pageAsBraille(const console::ScreenModel& model);

}  // namespace testkit
