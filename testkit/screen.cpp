#include "testkit/screen.h"

#include "console/cp437.h"

namespace testkit {

std::string screenRows(int first, int last) {
    std::string text;
    for (int row = first; row <= last; ++row) {
        std::string codes = cellsAt(row, 1, console::kColumns);
        for (char& code : codes) {
            if (code == 0) code = ' ';
        }
        codes.erase(codes.find_last_not_of(' ') + 1);
        text += console::cp437ToUtf8(codes) + "\n";
    }
    return text;
}

std::string screenText() { return screenRows(1, console::kRows); }

std::string drawn(std::string_view picture) {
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
    return cellsAt(row, first, last - first + 1) == std::string(last - first + 1, ' ');
}

int pixelsIn(int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) count += console::screen().pixel(x, y) ? 1 : 0;
    return count;
}

std::string pageAsBraille(const console::ScreenModel& model) {
    static constexpr int kDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    std::string out;
    for (int row = 1; row <= console::kRows; ++row) {
        for (int column = 1; column <= console::kColumns; ++column) {
            const int code = model.at(row, column).character;
            if (code != ' ' && code != 0) {
                out += console::cp437ToUtf8(std::string(1, static_cast<char>(code)));
                continue;
            }
            int bits = 0;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    for (int py = 0; py < 2; ++py)
                        for (int px = 0; px < 4; ++px)
                            if (model.pixel((column - 1) * 8 + dx * 4 + px, (row - 1) * 8 + dy * 2 + py))
                                bits |= kDotBits[dy][dx];
            const char32_t dot = 0x2800 + bits;
            out += static_cast<char>(0xE0 | (dot >> 12));
            out += static_cast<char>(0x80 | ((dot >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (dot & 0x3F));
        }
        out += '\n';
    }
    return out;
}

}  // namespace testkit
