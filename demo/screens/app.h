// ORVALE2 as a whole: start-up, the main menu and its dispatch, the failure handlers, the end.
#pragma once

namespace demo {

// Runs the demonstration from start-up to "X" on the main menu. Every console::Failure comes back
// to the main-menu loop, which runs the handler armed when it arose.
void runDemonstration();

}  // namespace demo
