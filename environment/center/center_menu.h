// center, the environment's menu program: the menu bar of the frame, opened by the spacebar.
#pragma once

#include <functional>
#include <string>

namespace environment {

enum class CenterChoice { CreateNetwork, TrainNetwork, UseNetwork, Quit };

// The program each choice starts ("create", "train", "use"; "" for Quit).
std::string programFor(CenterChoice choice);

// Blanks the work area of the frame another program left, or draws the frame when the screen does
// not hold it; then runs the menu until an entry is chosen (keys typed ahead count):
// the spacebar opens the menu bar, Left/Right (and Home/End) and the entries' initial letters
// move, Enter selects, Esc closes it. " Help " shows the help text and "Quit" is returned at
// once; an entry whose program `programExists` denies shows a message and the menu goes on.
CenterChoice runCenterMenu(const std::function<bool(const std::string&)>& programExists);

// The whole program: the menu, then the chosen program started in center's place. Returns 0 on
// Quit, the terminal restored; a program that cannot be started after all gets a message and the
// menu goes on.
int runCenter();

}  // namespace environment
