/*
 * Paints the fixed frame around the work area, recognises it on a screen that already holds it,
 * and changes its two live parts, the menu bar and the status line. Painting goes from large to
 * small: the whole screen is cleared to cyan, then whole rows are filled and text is laid over
 * them. Recognition reads characters back from the console's screen model and ignores colours.
 */
#include "screenlib/frame.h"

#include "console/console.h"
#include "screenlib/box_characters.h"

#include <iostream>
#include <string>

namespace environment {
namespace {

using box::blanks;

constexpr int kHelpEntry = kMenuEntryCount - 1;

// The choices of the menu bar as one run from the first entry's column: each at its column,
// blanks between.
std::string menuChoices() {
    std::string run;
    for (int k = 0; k < kHelpEntry; ++k) {
        const auto offset =
            static_cast<std::size_t>(kMenuEntries[k].column - kMenuEntries[0].column);
        // Pads to the entry's offset, for example from 19 to 24 before "Train Network". The
        // entries must be in column order without overlapping, as a smaller offset would cut off
        // text already in the run.
        run.resize(offset, ' ');
        run += kMenuEntries[k].text;
    }
    return run;
}

// The cast matters for the rules: their code is above 127, so a plain char may be negative and
// never equal the screen's character.
bool rowHolds(int row, int column, std::string_view text) {
    for (std::size_t k = 0; k < text.size(); ++k)
        if (console::screen().at(row, column + static_cast<int>(k)).character !=
            static_cast<unsigned char>(text[k]))
            return false;
    return true;
}

}  // namespace

void drawMenuFrame() {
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
    // The two end cells of the row are painted over in black after the white fill.
    console::setColour(0, 0);
    console::printAt(24, 1, blanks(1));
    console::printAt(24, 80, blanks(1));

    console::setColour(0, 3);
    console::locate(23, 1);
    console::printText(box::rule(80), Ending::LineEnd);
    console::locate(3, 1);
    console::printText(box::rule(80), Ending::LineEnd);

    console::setColour(0, 7, 0);
    console::locate(2, 2);
    console::printText(blanks(78), Ending::LineEnd);
    console::printAt(2, kMenuEntries[0].column, menuChoices());
    console::printAt(2, kMenuEntries[kHelpEntry].column, kMenuEntries[kHelpEntry].text);
    console::setColour(0, 0);
    console::locate(2, 1);
    console::printText(blanks(1), Ending::LineEnd);
    console::locate(2, 80);
    console::printText(blanks(1), Ending::LineEnd);
}

// Row 24 isn't compared, so a changed status text doesn't alter the answer; nor does a highlighted
// entry, which differs only in colour.
bool menuFrameIsDrawn() {
    return console::screen().mode == 0 && rowHolds(1, 16, kEnvironmentTitle) &&
           rowHolds(3, 1, box::rule(80)) && rowHolds(23, 1, box::rule(80)) &&
           rowHolds(2, 4, kMenuEntries[0].text);
}

void drawMenuEntry(int index, bool highlighted) {
    console::setColour(highlighted ? 15 : 0, highlighted ? 0 : 7, 0);
    console::printAt(2, kMenuEntries[index].column, kMenuEntries[index].text);
}

void showStatus(std::string_view text) {
    console::setColour(0, 7, 0);
    console::printAt(24, 2, blanks(78));
    // Cut before the subtraction below, which is unsigned and would wrap for a longer text.
    if (text.size() > 78) text = text.substr(0, 78);
    console::printAt(24, 2 + static_cast<int>((78 - text.size()) / 2), text);
}

void showSpacebarStatus() {
    // Clears the line and leaves black on white set for the next call. The message is placed
    // directly because showStatus would centre its 35 characters from column 23, not 24.
    showStatus("");
    console::printAt(24, 24, kSpacebarMessage);
}

int handOverToCenter() {
    try {
        console::runProgram("center");
    } catch (const console::Failure& failure) {
        // The terminal is restored first, so that the reason is written to an ordinary screen.
        console::finish();
        std::cerr << failure.what() << "\n";
    }
    return 1;
}

}  // namespace environment
