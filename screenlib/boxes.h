// The boxes and messages the environment's programs (USE, center, create, train) show in the
// frame's work area. Boxes are white on red, centred, on rows 11-15, their text from row 13,
// column L + 4.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace environment {

// The widest box that fits the screen; a message box is the message's length + 8 wide.
inline constexpr int kWidestBox = 78;
inline constexpr int kLongestMessageLine = kWidestBox - 8;

// Left column of a centred box of the width: 40 - width / 2, halves to even.
int boxLeftColumn(int width);

// A double frame `width` cells wide over rows top-bottom from column `left`, in the current
// colours; the cells inside are left as they are.
void drawDoubleFrame(int top, int left, int bottom, int width);

// A centred box of the width, white on red, double-framed, on rows 11-15; the cursor at the
// start of its text on row 13.
void drawBox(int width);
// The box's cells become blank work area again (white on cyan).
void eraseBox(int width);

// Rows 4-22 blank in white on cyan; the cursor at (4, 1), where a command's output starts.
void clearWorkspace();

// Whether a key typed before a message is shown dismisses it.
enum class EarlyKeys { Count, Discarded };

// The message in a box, until a key (with EarlyKeys::Count one already waiting counts; with
// Discarded only one typed after the box is shown); then the box is blanked. A message longer
// than kLongestMessageLine is broken at a blank into two lines, rows 13 and 14.
void showMessage(std::string_view text, EarlyKeys early = EarlyKeys::Count);

// The prompt in a box, followed by the answer being typed (at most 8 characters: "/", digits,
// letters as upper case, and "[\]^_`"; Backspace drops the last) and a blinking cursor; Enter
// blanks the box and returns the answer; Esc returns nullopt at once, the box left standing.
std::optional<std::string> askFileName(std::string_view prompt);

// Like askFileName, for a number: digits (and, with allowPoint, one "."), at most maxLength
// characters; Enter returns the answer (possibly empty), Esc nullopt.
std::optional<std::string> askNumber(std::string_view prompt, int maxLength, bool allowPoint);

// Rows 4-22 blank (white on cyan) with the lines of text from row 5, column 4, and the last line
// on row 21; waits for a key typed after it is shown, then blanks the work area again.
void showText(const std::vector<std::string_view>& lines, std::string_view lastLine);

}  // namespace environment
