// The frame every program of the application environment draws into, as START leaves it for
// center, USE, create and train: rows 1-3 the title and menu bar, 4-22 the work area, 23 a rule,
// 24 the status line, 25 the notice line.
#pragma once

#include <iterator>
#include <string_view>

namespace environment {

inline constexpr std::string_view kEnvironmentTitle =
    "THE ORVALE NEURAL NETWORK APPLICATION ENVIRONMENT";
inline constexpr std::string_view kSpacebarMessage = "<< PRESS SPACEBAR TO ACCESS MENU >>";

// The maker's notice on row 25; exactly 80 characters, so it fills the row.
inline constexpr std::string_view kNoticeLine =
    " (C) NOWHERE NEURAL WORKS COMPANY   12 Figment Lane, Fablewood   (555) 555-0142 ";
static_assert(kNoticeLine.size() == 80);

// The menu bar's entries and the columns they start at on row 2. The choices are one run of text
// with blanks between; Help, the last, stands apart at the right end.
struct MenuEntry {
    std::string_view text;
    int column;
};
inline constexpr MenuEntry kMenuEntries[] = {{"Create Network File", 4},
                                             {"Train Network", 28},
                                             {"Use Network", 46},
                                             {"Quit", 62},
                                             {" Help ", 73}};
inline constexpr int kMenuEntryCount = static_cast<int>(std::size(kMenuEntries));

// Draws the frame: red title bar (row 1), white menu bar (row 2), double rules (rows 3 and 23)
// around the cyan work area, the white status line (row 24) and the red notice line (row 25).
// Leaves the colours at 0 on 0.
void drawMenuFrame();

// True when the screen holds the frame of drawMenuFrame (a program started on START's or another
// program's screen); false on a blank screen, when the program was started on its own.
bool menuFrameIsDrawn();

// Draws the menu bar entry `index` plain (black on white) or highlighted (white on black).
void drawMenuEntry(int index, bool highlighted);

// The status line (row 24, columns 2-79, black on white) holding the text, centred.
void showStatus(std::string_view text);

// The status line back to "<< PRESS SPACEBAR TO ACCESS MENU >>".
void showSpacebarStatus();

// Starts center in this program's place. Returns only when it cannot be started: the terminal is
// then restored, the reason is on standard error, and the result is the failure status 1.
int handOverToCenter();

}  // namespace environment
