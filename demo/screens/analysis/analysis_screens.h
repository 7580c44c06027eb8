// The numerical analysis (main-menu key "4") and the graphical analysis (key "5").
#pragma once

#include "demo/engine/network.h"

namespace demo {

// The numerical analysis menu and its seven screens; returns on Esc. Failures propagate as
// console::Failure to the main menu's handler.
void NumericalAnalysisMenu(const NetworkState& state);
// The graph menu and the six history graphs; returns on Esc.
void GraphMenu(const NetworkState& state);

}  // namespace demo
