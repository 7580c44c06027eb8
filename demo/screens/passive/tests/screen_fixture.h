// Test support for the demonstration's screens: a fresh headless console in a temporary folder
// of its own, and readers of the screen model.
#pragma once

#include "console/console.h"
#include "console/cp437.h"
#include "console/hosts/headless/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace demo::testing {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "orvale-screens-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::filesystem::current_path(folder_);
        console::headless::reset();
        // A wait that outlasts its keys ends the test's script quickly.
        console::headless::setIdleLimit(1.0);
    }
    void TearDown() override {
        console::closeAll();
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

// The code page 437 character at (row, column).
inline int codeAt(int row, int column) { return console::screen().at(row, column).character; }

// Columns [column, column + length) of a row as code page 437 bytes.
inline std::string cellsAt(int row, int column, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text += static_cast<char>(codeAt(row, c));
    return text;
}

// Succeeds when the text stands at (row, column); the failure names what stands there instead.
inline ::testing::AssertionResult showsAt(int row, int column, const std::string& text) {
    const std::string shown = cellsAt(row, column, static_cast<int>(text.size()));
    if (shown == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << row << ", " << column << ") shows \"" << shown
                                         << "\" instead of \"" << text << "\"";
}

// True when the row holds nothing but blanks in [first, last].
inline bool blankBetween(int row, int first, int last) {
    return cellsAt(row, first, last - first + 1) == std::string(last - first + 1, ' ');
}

// Set pixels in the rectangle [x0, x1] x [y0, y1].
inline int pixelsIn(int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) count += console::screen().pixel(x, y) ? 1 : 0;
    return count;
}

// The graphics page as the terminal shows it: each cell of 8 x 8 pixels is a braille character of
// 2 x 4 dots, each dot lit when any pixel of its 4 x 2 block is set; a cell holding text shows the
// text instead.
inline std::string pageAsBraille(const console::ScreenModel& model) {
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

}  // namespace demo::testing
