// START, the launcher of the application environment: a title screen for about three seconds,
// the environment's permanent frame, then the menu program "center" in START's place.
#pragma once

#include <string_view>

namespace launcher {

// The maker's notice on row 25; exactly 80 characters, so it fills the row.
inline constexpr std::string_view kNoticeLine =
    " (C) NOWHERE NEURAL WORKS COMPANY   12 Figment Lane, Fablewood   (555) 555-0142 ";
static_assert(kNoticeLine.size() == 80);

// How long the title screen stays up, in seconds.
inline constexpr double kSplashSeconds = 3.0;

// The monochrome title screen: the product box, white on red, naming the maker; returns after a
// key (keys typed ahead are discarded first) with the screen cleared white on black.
void EnvironmentCreditsScreen();

// The frame every program of the environment draws into: red title bar (row 1), white menu bar
// (row 2), double rules (rows 3 and 23) around the cyan work area, the white status line (row 24)
// and the red notice line (row 25). Leaves the colours at 0 on 0.
void MenuFrame();

// The run of START. Returns only when center cannot be started: the terminal is then restored,
// the reason is on standard error, and the status is a failure.
int runStart();

}  // namespace launcher
