// The suite's logo on the graphics page: a small network of discs and lines, the slogan and the
// name. START shows it as its title screen, ORVALE2 at its start and end.
#pragma once

namespace environment {

// Switches to the graphics page (mode 2) and draws the logo; returns at once, the page left up.
void drawLogo();

}  // namespace environment
