// A look at the terminal host: text in the sixteen colours, a double-line box, blinking text,
// then (after a key) a circle and a filled box on the graphics page, then the codes of the keys
// pressed. Esc or q ends it; "!" ends it with an uncaught failure, to see the terminal restored.
#include "console/console.h"

#include <string>

namespace {

// The corners lie on the given rows and columns, so a horizontal edge needs right - left - 1
// characters between them: columns 10 and 70 give 59, or 61 with the corners. The caller must keep
// right greater than left, since a negative count would become a huge string length.
void drawBox(int top, int left, int bottom, int right) {
    using std::string;
    console::printAt(top, left, "\xC9" + string(right - left - 1, '\xCD') + "\xBB");
    for (int row = top + 1; row < bottom; ++row) {
        console::printAt(row, left, "\xBA");
        console::printAt(row, right, "\xBA");
    }
    console::printAt(bottom, left, "\xC8" + string(right - left - 1, '\xCD') + "\xBC");
}

bool ends(const std::string& key) { return key == "\x1B" || key == "q" || key == "Q"; }

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    // When start returns false there is nothing to draw, and the status it filled in becomes the
    // exit code.
    if (!console::start(argc, argv, {"CONSOLEDEMO", "1.0", "Shows what the console can draw."},
                        status))
        return status;
    console::setColour(15, 1);
    console::clearScreen();
    drawBox(2, 10, 20, 70);
    console::printAt(3, 30, "The console layer");
    for (int colour = 0; colour < 16; ++colour) {
        console::setColour(colour, colour == 0 ? 7 : 1);
        // Eight colours go in each of two columns: colour 9 lands on row 6, column 42.
        console::printAt(5 + colour % 8, 14 + (colour / 8) * 28,
                         "colour " + std::to_string(colour));
    }
    console::setColour(30, 4);
    console::printAt(14, 30, " blinking yellow ");
    console::setColour(14, 1);
    console::printAt(16, 14, "Numbers:");
    console::printNumber(0.5f);
    console::printNumber(-0.25f);
    console::printNumber(1.234568e12f);
    console::printText(console::formatUsing("+#.####", 0.0f));
    console::printAt(17, 14,
                     "CP437: \xDA\xC4\xBF \xB3\xDB\xB3 \xC0\xC4\xD9 \xEB \xFB \xFE \x01 \x03");
    console::printAt(18, 14, "Press a key for the graphics page (Esc ends).");
    std::string key = console::waitKey();
    if (!ends(key)) {
        console::setScreenMode(2);
        console::plot(0, 0);
        // The path goes on from the point just plotted at 0, 0 and runs right, down, left and up,
        // back to where it began, around the 640 by 200 page.
        console::drawPath("R639 D199 L639 U199");
        console::circle(320, 100, 150);
        // The fill starts at the circle's centre and needs the closed outline to stop it. The
        // diagonal line passes through that centre, so it is drawn only after the fill.
        console::paint(320, 100, 1, 1);
        console::circle(120, 100, 60);
        console::line(0, 199, 639, 0);
        console::printAt(2, 3, "Graphics page: a frame, a filled circle, a circle, a line");
        console::printAt(24, 3, "Press a key (Esc ends).");
        key = console::waitKey();
        console::setScreenMode(0);
    }
    // The key that left the previous page is the first one shown; if it was an ending key, the
    // loop is skipped.
    while (!ends(key)) {
        console::setColour(7, 0);
        console::clearScreen();
        console::printText("Last key:");
        // A key can be more than one byte: the up arrow is 0 followed by 72. Without the cast to
        // unsigned char, codes above 127 would come out negative where char is signed.
        for (char c : key)
            console::printNumber(static_cast<long long>(static_cast<unsigned char>(c)));
        console::printText("", console::Ending::LineEnd);
        console::printText("Press keys (Esc ends, ! fails).");
        key = console::waitKey();
        if (key == "!")
            throw console::Failure(console::FailureKind::FileIo, "a failure nobody catches");
    }
    console::finish();
    return 0;
}
