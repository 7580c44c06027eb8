/*
 * Paints the fixed frame on a cleared 80-column screen. In the title, status and menu rows
 * MenuFrame first lays down a run of blanks in the row's colours and prints the text over it, so
 * the order within a row matters. The notice needs no such run because it fills its row.
 */
#include "launcher/menu_frame.h"

#include "console/console.h"

#include <string>

namespace launcher {
namespace {

std::string cells(int count, char code) { return std::string(static_cast<std::size_t>(count), code); }

// A blank cell of the frame is character 0.
std::string blanks(int count) { return cells(count, '\0'); }

}  // namespace

void MenuFrame() {
    using console::Ending;
    console::setScreenMode(0);
    console::setColour(0, 3, 0);
    console::clearScreen();

    console::setColour(15, 4, 0);
    console::locate(1, 1);
    console::printText(blanks(80), Ending::LineEnd);
    console::printAt(1, 16, kEnvironmentTitle);
    console::printAt(25, 1, kNoticeLine);

    console::setColour(0, 7, 0);
    console::printAt(24, 1, blanks(80));
    console::printAt(24, 24, kSpacebarMessage);
    // Black on black for the two end cells, painted after the white run so that the status line
    // appears to span columns 2 to 79.
    console::setColour(0, 0);
    console::printAt(24, 1, blanks(1));
    console::printAt(24, 80, blanks(1));

    console::setColour(0, 3);
    console::locate(23, 1);
    console::printText(cells(80, '\xCD'), Ending::LineEnd);
    console::locate(3, 1);
    console::printText(cells(80, '\xCD'), Ending::LineEnd);

    console::setColour(0, 7, 0);
    console::locate(2, 2);
    // Only 78 cells here: columns 1 and 80 are painted black below, which matches the ends of the
    // status line.
    console::printText(blanks(78), Ending::LineEnd);
    console::printAt(2, 4, kMenuBarEntries);
    console::printAt(2, 73, " Help ");
    console::setColour(0, 0);
    console::locate(2, 1);
    console::printText(blanks(1), Ending::LineEnd);
    console::locate(2, 80);
    console::printText(blanks(1), Ending::LineEnd);
}

}  // namespace launcher
