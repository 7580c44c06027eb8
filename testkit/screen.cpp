/*
 * Turns the console's screen model into values a test can compare. Text is gathered cell by cell
 * as code page 437 bytes through cellAt, codeAt and cellsAt, and becomes UTF-8 only where a whole
 * row or page is drawn. Text rows and columns count from 1, pixels from 0. The functions without a
 * model parameter read the console's current screen at the time of the call.
 */
#include "testkit/screen.h"

#include "console/cp437.h"

namespace testkit {

std::string screenRows(int first, int last) {
    std::string text;
    for (int row = first; row <= last; ++row) {
        std::string codes = cellsAt(row, 1, console::kColumns);
        for (char& code : codes) {
            // A cell of code 0 counts as a blank, so it can be trimmed at the row's end like a
            // space.
            if (code == 0) code = ' ';
        }
        // For a row of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole row is erased.
        codes.erase(codes.find_last_not_of(' ') + 1);
        text += console::cp437ToUtf8(codes) + "\n";
    }
    return text;
}

std::string screenText() { return screenRows(1, console::kRows); }

std::string drawn(std::string_view picture) {
    // Only one line break goes; further ones are blank rows of the picture.
    if (!picture.empty() && picture.front() == '\n') picture.remove_prefix(1);
    return std::string(picture);
}

const console::Cell& cellAt(int row, int column) { return console::screen().at(row, column); }

int codeAt(int row, int column) { return cellAt(row, column).character; }

std::string cellsAt(int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text += static_cast<char>(codeAt(row, c));
    return text;
}

int foreground(int row, int column) {
    const auto attribute = cellAt(row, column).attribute;
    return console::foregroundOf(attribute) + (console::blinks(attribute) ? 16 : 0);
}

int background(int row, int column) { return console::backgroundOf(cellAt(row, column).attribute); }

::testing::AssertionResult showsAt(int row, int column, const std::string& text) {
    const std::string shown = cellsAt(row, column, static_cast<int>(text.size()));
    if (shown == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << row << ", " << column << ") shows \"" << shown
                                         << "\" instead of \"" << text << "\"";
}

bool blankBetween(int row, int first, int last) {
    // Only spaces pass: a cell of code 0 fails here, though screenRows draws it as a blank.
    return cellsAt(row, first, last - first + 1) == std::string(last - first + 1, ' ');
}

int pixelsIn(int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) count += console::screen().pixel(x, y) ? 1 : 0;
    return count;
}

namespace {

// The braille character of the cell at (row, column) of the page: each of its 2 x 4 dots is lit
// when any pixel of the dot's 4 x 2 block is set.
std::string brailleCell(const console::ScreenModel& model, int row, int column) {
    // Unicode's bit for each dot, by row and column: the first three rows run down the left side
    // and then the right, and the bottom row has the two highest bits.
    static constexpr int kDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    const auto blockLit = [&](int left, int top) {
        for (int py = 0; py < 2; ++py)
            for (int px = 0; px < 4; ++px)
                if (model.pixel(left + px, top + py)) return true;
        return false;
    };
    // The cell's pixels start at ((column - 1) * 8, (row - 1) * 8), so row 2, column 3 starts at
    // (16, 8).
    int bits = 0;
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            if (blockLit((column - 1) * 8 + dx * 4, (row - 1) * 8 + dy * 2))
                bits |= kDotBits[dy][dx];
    // The patterns start at U+2800 and take three UTF-8 bytes. Top left and bottom right lit give
    // 0x01 | 0x80 = 0x81, so U+2881, written E2 A2 81. With no dot lit the result is U+2800, not a
    // space.
    const char32_t dot = 0x2800 + bits;
    return {static_cast<char>(0xE0 | (dot >> 12)), static_cast<char>(0x80 | ((dot >> 6) & 0x3F)),
            static_cast<char>(0x80 | (dot & 0x3F))};
}

}  // namespace

std::string pageAsBraille(const console::ScreenModel& model) {
    std::string out;
    for (int row = 1; row <= console::kRows; ++row) {
        for (int column = 1; column <= console::kColumns; ++column) {
            // Only a code other than 0 and space counts as text and hides the pixels under it.
            const int code = model.at(row, column).character;
            out += code != ' ' && code != 0
                       ? console::cp437ToUtf8(std::string(1, static_cast<char>(code)))
                       : brailleCell(model, row, column);
        }
        out += '\n';
    }
    return out;
}

}  // namespace testkit
