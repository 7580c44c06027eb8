// START, the launcher of the application environment: a title screen for about three seconds,
// the environment's permanent frame, then the menu program "center" in START's place.
#pragma once

namespace launcher {

// How long the title screen stays up, in seconds.
inline constexpr double kSplashSeconds = 3.0;

// The monochrome title screen: the product box, white on red, naming the maker; returns after a
// key (keys typed ahead are discarded first) with the screen cleared white on black.
void EnvironmentCreditsScreen();

// The run of START. Returns only when center cannot be started: the terminal is then restored,
// the reason is on standard error, and the status is a failure.
int runStart();

}  // namespace launcher
