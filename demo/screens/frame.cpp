/*
 * Paints the parts that screens share, through a console that keeps its current colours between
 * calls. The frame helpers use whatever colours the caller left, while the title lines and the
 * message box set their own and leave them set. Both box screens depend on that: their texts
 * follow drawMessageBox directly and so come out in its 15 on 1.
 */
#include "demo/screens/frame.h"

#include "console/console.h"

#include <string>

namespace demo {

const char* const kNoticeLine =
    "A DEMONSTRATION OF BACK-PROPAGATION LEARNING           VERSION 2.0";

void drawTitleLines() {
    console::setColour(15, 0);
    console::clearScreen();
    console::printAt(1, 28, "THE ORVALE NEURAL NETWORK");
    console::printAt(3, 5, kNoticeLine);
}

void clearWorkArea() {
    const std::string blanks(80, ' ');
    for (int row = 5; row <= 23; ++row) {
        console::locate(row, 1);
        console::printText(blanks, console::Ending::LineEnd);
    }
}

void drawMainFrame() {
    console::printAt(5, 1, "\xC9" + std::string(78, '\xCD') + "\xBB");
    for (int row = 6; row <= 22; ++row) {
        console::printAt(row, 1, "\xBA");
        console::printAt(row, 80, "\xBA");
    }
    console::printAt(23, 1, "\xC8" + std::string(78, '\xCD') + "\xBC");
}

// Call it after drawMainFrame, whose side bars would otherwise overwrite the joints at both ends.
void drawFrameDivider(int row) {
    console::printAt(row, 1, "\xCC" + std::string(78, '\xCD') + "\xB9");
}

// Call it after the horizontals it meets, or they erase its joints; rows 5 and 23 give bars on 6
// to 22.
void drawColumnDivider(int topRow, int bottomRow, int column) {
    console::printAt(topRow, column, "\xCB");
    for (int row = topRow + 1; row < bottomRow; ++row) console::printAt(row, column, "\xBA");
    console::printAt(bottomRow, column, "\xCA");
}

void drawMessageBox() {
    console::setColour(15, 1);
    const std::string blanks(47, ' ');
    // The fill comes before the border because its blanks also cover the border's cells.
    for (int row = 9; row <= 17; ++row) console::printAt(row, 18, blanks);
    console::printAt(9, 18, "\xC9" + std::string(45, '\xCD') + "\xBB");
    for (int row = 10; row <= 16; ++row) {
        console::printAt(row, 18, "\xBA");
        console::printAt(row, 64, "\xBA");
    }
    console::printAt(17, 18, "\xC8" + std::string(45, '\xCD') + "\xBC");
}

void flushKeys() { console::flushKeys(); }

void waitForKey() { console::waitKey(); }

void showMessageBox(MessageLine first, MessageLine second) {
    console::setColour(15, 0);
    clearWorkArea();
    drawMessageBox();
    console::printAt(first.row, first.column, first.text);
    console::printAt(second.row, second.column, second.text);
    waitForKey();
}

namespace {

void reportFailure(int column, const char* text) {
    console::closeAll();
    console::setScreenMode(0);
    // This clears the whole screen, so the box has to follow it.
    drawTitleLines();
    drawMessageBox();
    console::printAt(12, column, text);
    console::printAt(14, 31, "OPERATION TERMINATED");
    waitForKey();
}

}  // namespace

void reportUnexpectedCondition() { reportFailure(31, "UNEXPECTED CONDITION"); }

// The 39 characters from column 22 end at column 60, within the box's inner columns 19 to 63.
void reportWeightSizeFailure() { reportFailure(22, "WEIGHT SIZES RESULT IN DIVISION BY ZERO"); }

void reportAdapterAbsent() { reportFailure(26, "COLOR GRAPHICS ADAPTER ABSENT"); }

void reportDataFilesHeld() { reportFailure(24, "DATA FILES HELD BY ANOTHER PROGRAM"); }

}  // namespace demo
