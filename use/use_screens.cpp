/*
 * Clears columns 2 to 79 of row 24 before printing the banner, so nothing older shows around it.
 */
#include "use/use_screens.h"

#include "console/console.h"
#include "screenlib/box_characters.h"

namespace use {

void drawRangeBanner() {
    console::setColour(0, 7, 0);
    console::locate(24, 2);
    console::printText(environment::box::blanks(78));
    console::printAt(24, 7, "<< TEST DATA WORKSHEET MUST HAVE 'TESTDATA' AND 'RESULTS' RANGES  >>");
}

}  // namespace use
