// The environment's screen frame and the few screen pieces its own programs (center, create,
// train) add to USE's boxes: rows 1-3 the title and menu bar, 4-22 the work area, 23 a rule,
// 24 the status line, 25 the notice line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace environment {

// The menu bar's entries and the columns they start at.
struct MenuEntry {
    std::string_view text;
    int column;
};
inline constexpr MenuEntry kMenuEntries[] = {
    {"Create Network File", 4}, {"Train Network", 28}, {"Use Network", 46}, {"Quit", 62}, {" Help ", 73}};
inline constexpr int kMenuEntryCount = 5;

// True when the screen holds the frame of launcher::MenuFrame (a program started on START's or another program's
// screen); false on a blank screen, when the program was started on its own.
bool menuFrameIsDrawn();

// Draws the menu bar entry `index` plain (black on white) or highlighted (white on black).
void drawMenuEntry(int index, bool highlighted);

// The status line (row 24, columns 2-79, black on white) holding the text, centred.
void showStatus(std::string_view text);

// The status line back to "<< PRESS SPACEBAR TO ACCESS MENU >>".
void showSpacebarStatus();

// Like USE's file-name box, for a number: digits (and, with allowPoint, one "."), at most
// maxLength characters; Enter returns the answer (possibly empty), Esc nullopt.
std::optional<std::string> askNumber(std::string_view prompt, int maxLength, bool allowPoint);

// Rows 4-22 blank (white on cyan) with the lines of text from row 5, column 4, and the last line
// on row 21; waits for a key, then blanks the work area again.
void showText(const std::vector<std::string_view>& lines, std::string_view lastLine);

// Starts center in this program's place. Returns only when it cannot be started: the terminal is
// then restored, the reason is on standard error, and the result is the failure status 1.
int handOverToCenter();

}  // namespace environment
