// The screen as plain data: what the programs draw and what a host shows.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace console {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kPageWidth = 640;
inline constexpr int kPageHeight = 200;

// A PC text attribute: bits 0-3 foreground, 4-6 background, 7 blink.
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
};

inline constexpr int foregroundOf(std::uint8_t attribute) { return attribute & 0x0F; }
inline constexpr int backgroundOf(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }
inline constexpr bool blinks(std::uint8_t attribute) { return (attribute & 0x80) != 0; }

struct ScreenModel {
    std::array<Cell, kRows * kColumns> cells{};  // row-major; in mode 2 the text on the page
    int cursorRow = 1;                           // 1-25
    int cursorColumn = 1;                        // 1-80
    bool pendingWrap = false;                    // a character was written into column 80
    int foreground = 7;                          // 0-31 (16-31 blink)
    int background = 0;                          // 0-7
    int border = 0;
    int mode = 0;                                  // 0 text, 2 graphics page
    std::bitset<kPageWidth * kPageHeight> pixels;  // the graphics page, row-major
    std::bitset<kRows * kColumns> textOnPage;  // cells written in mode 2 since the page was cleared
    int lastX = 0, lastY = 0;                  // the last point plotted, for drawPath
    std::uint64_t version = 0;  // bumped on every change, so hosts redraw only when needed

    Cell& at(int row, int column) { return cells[(row - 1) * kColumns + (column - 1)]; }
    const Cell& at(int row, int column) const { return cells[(row - 1) * kColumns + (column - 1)]; }
    bool pixel(int x, int y) const { return pixels[y * kPageWidth + x]; }
};

}  // namespace console
