/*
 * Draws the logo from two tables, one of disc centres and one of lines joining them, then adds the
 * text by character row and column.
 */
#include "screenlib/logo.h"

#include "console/console.h"

namespace environment {
namespace {

struct Point {
    int x;
    int y;
};

constexpr int kDiscRadius = 15;

// A small network: three discs on top, three in the middle, two at the bottom.
constexpr Point kDiscs[] = {
    {235, 50}, {320, 50}, {405, 50}, {235, 85}, {320, 85}, {405, 85}, {235, 120}, {320, 120},
};

struct Segment {
    Point from;
    Point to;
};

// The end points repeat centres from kDiscs, so a disc that moves must be changed in both tables.
// No line reaches the disc at (405, 85) from above.
constexpr Segment kLines[] = {
    {{235, 50}, {235, 85}},  {{235, 50}, {320, 85}},  {{320, 50}, {235, 85}},
    {{320, 50}, {320, 85}},  {{405, 50}, {235, 85}},  {{405, 50}, {320, 85}},
    {{235, 85}, {235, 120}}, {{235, 85}, {320, 120}}, {{320, 85}, {235, 120}},
    {{320, 85}, {320, 120}}, {{405, 85}, {235, 120}}, {{405, 85}, {320, 120}},
};

constexpr const char* kSlogan = "TEACHING MACHINES TO LEARN";

}  // namespace

void drawLogo() {
    console::setScreenMode(2);
    for (const Point& disc : kDiscs) {
        console::circle(disc.x, disc.y, kDiscRadius, 1);
        // The fill starts at the centre and stops at colour 1, so it must come before the lines,
        // which put that colour on the centres.
        console::paint(disc.x, disc.y, 1, 1);
    }
    for (const Segment& s : kLines) console::line(s.from.x, s.from.y, s.to.x, s.to.y, 1);

    console::locate(16, 50);
    console::printText("(R)", console::Ending::LineEnd);
    console::locate(4, 28);
    console::printText(kSlogan, console::Ending::LineEnd);
    console::locate(19, 28);
    console::printText("THE ORVALE NEURAL NETWORK", console::Ending::LineEnd);
}

}  // namespace environment
