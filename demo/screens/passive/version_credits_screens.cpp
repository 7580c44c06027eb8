/*
 * Draws the version and credits screens: the same white-on-blue box on a black text screen, with
 * texts at fixed positions. Both set the colours before drawProductBox, which uses whatever is
 * current, and then print over the box's blanks. VersionScreen discards keys typed ahead before it
 * waits; CreditsScreen does not, so a waiting key closes it at once.
 */
#include "demo/screens/passive/passive_screens.h"

#include "console/console.h"
#include "demo/screens/frame.h"

#include <string>

namespace demo {
namespace {

// The maker of the program; a made-up firm.
constexpr const char* kNoticeLines[] = {"Copyright (C) by", "NOWHERE NEURAL WORKS, FABLEWOOD",
                                        "All rights reserved"};
// Each column belongs to the line of the same index and suits that text's length: the first line's
// 16 characters run from 33 to 48, with 14 columns free on each side inside the box. A text of
// another length needs another column.
constexpr int kNoticeColumns[] = {33, 25, 32};
constexpr const char* kMakerLines[] = {"NOWHERE NEURAL WORKS COMPANY", "12 Figment Lane",
                                       "Fablewood, Nowhereland", "(555) 555-0142"};
constexpr int kMakerColumns[] = {26, 33, 30, 34};

constexpr int kBoxLeft = 18;
constexpr int kBoxRight = 63;
constexpr int kBoxTop = 5;
constexpr int kBoxBottom = 19;

// The white-on-blue double-framed box of rows 5-19, columns 18-63.
void drawProductBox() {
    // 63 - 18 + 1 = 46 columns, both edges included; less the two corners, 44 remain for the
    // horizontal lines.
    const int width = kBoxRight - kBoxLeft + 1;
    for (int row = kBoxTop; row <= kBoxBottom; ++row) {
        console::locate(row, kBoxLeft);
        console::printText(std::string(width, ' '), console::Ending::LineEnd);
    }
    console::printAt(kBoxTop, kBoxLeft, "\xC9" + std::string(width - 2, '\xCD') + "\xBB");
    for (int row = kBoxTop + 1; row < kBoxBottom; ++row) {
        console::printAt(row, kBoxLeft, "\xBA");
        console::printAt(row, kBoxRight, "\xBA");
    }
    console::printAt(kBoxBottom, kBoxLeft, "\xC8" + std::string(width - 2, '\xCD') + "\xBC");
}

}  // namespace

void VersionScreen() {
    console::setScreenMode(0);
    console::clearScreen();
    console::setColour(0, 0, 0);
    console::setColour(15, 1);
    drawProductBox();
    console::printAt(11, 28, std::string(26, '\xC4'));
    console::printAt(7, 28, "THE ORVALE NEURAL NETWORK");
    console::printAt(9, 36, "Version 2.0");
    for (int i = 0; i < 3; ++i) console::printAt(13 + 2 * i, kNoticeColumns[i], kNoticeLines[i]);
    flushKeys();
    waitForKey();
}

void CreditsScreen() {
    console::setScreenMode(0);
    console::setColour(0, 0, 0);
    console::clearScreen();
    console::setColour(15, 1);
    drawProductBox();
    console::printAt(7, 28, "THE ORVALE NEURAL NETWORK");
    console::printAt(9, 34, "is a product of");
    // The lines go on rows 11, 13, 15 and 17; the bound must match the length of both arrays.
    for (int i = 0; i < 4; ++i) console::printAt(11 + 2 * i, kMakerColumns[i], kMakerLines[i]);
    console::locate(23, 1);
    waitForKey();
}

}  // namespace demo
