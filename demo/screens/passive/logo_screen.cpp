/*
 * Draws the logo before reading the clock for the two-second wait, so drawing time doesn't shorten
 * it.
 */
#include "demo/screens/passive/passive_screens.h"

#include "console/console.h"
#include "screenlib/logo.h"
#include "screenlib/waits.h"

namespace demo {

void LogoScreen() {
    environment::drawLogo();
    environment::idleUntil(environment::clockSecond(), 2.0);
    console::flushKeys();
    console::setScreenMode(0);
}

}  // namespace demo
