// The frame every program of the application environment draws into, as START leaves it for
// center, USE, create and train.
#pragma once

#include <string_view>

namespace launcher {

inline constexpr std::string_view kEnvironmentTitle = "THE ORVALE NEURAL NETWORK APPLICATION ENVIRONMENT";
inline constexpr std::string_view kMenuBarEntries =
    "Create Network File     Train Network     Use Network     Quit";
inline constexpr std::string_view kSpacebarMessage = "<< PRESS SPACEBAR TO ACCESS MENU >>";

// The maker's notice on row 25; exactly 80 characters, so it fills the row.
inline constexpr std::string_view kNoticeLine =
    " (C) NOWHERE NEURAL WORKS COMPANY   12 Figment Lane, Fablewood   (555) 555-0142 ";
static_assert(kNoticeLine.size() == 80);

// Draws the frame: red title bar (row 1), white menu bar (row 2), double rules (rows 3 and 23)
// around the cyan work area, the white status line (row 24) and the red notice line (row 25).
// Leaves the colours at 0 on 0.
void MenuFrame();

}  // namespace launcher
