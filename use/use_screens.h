// USE's screen operations. USE has no screen of its own: it draws into the environment's frame
// (rows 1-3 title and menu bar, 4-22 work area, 23 a rule, 24 the status line, 25 the notice).
// Boxes are white on red, centred, on rows 11-15, their text from row 13, column L + 4.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace use {

// The widest box that fits the screen; a message box is the message's length + 8 wide.
inline constexpr int kWidestBox = 78;
inline constexpr int kLongestMessageLine = kWidestBox - 8;

// Left column of a centred box of the width: 40 - width / 2, halves to even.
int boxLeftColumn(int width);

// A centred box of the width, white on red, double-framed, on rows 11-15; the cursor at the
// start of its text on row 13.
void drawBox(int width);
// The box's cells become blank work area again (white on cyan).
void eraseBox(int width);

// The status line's banner (row 24, columns 2-79, black on white); columns 1 and 80 kept.
void drawRangeBanner();

// Rows 4-22 blank in white on cyan; the cursor at (4, 1), where a command's output starts.
void clearWorkspace();

// The message in a box, until a key (one already waiting counts); then the box is blanked. A
// message longer than kLongestMessageLine is broken at a blank into two lines, rows 13 and 14.
void showMessage(std::string_view text);

// The prompt in a box, followed by the answer being typed (at most 8 characters: "/", digits,
// letters as upper case, and "[\]^_`"; Backspace drops the last) and a blinking cursor; Enter
// blanks the box and returns the answer; Esc returns nullopt at once, the box left standing.
std::optional<std::string> askFileName(std::string_view prompt);

}  // namespace use
