/*
 * Draws centred boxes on the console and runs the key loops behind them: messages that wait for a
 * key, a name prompt and a number prompt. A box's left column follows from its width alone, so
 * drawing and erasing must be given the same width to meet the same cells. The prompts redraw
 * prompt, answer and cursor on each pass of their loop, and Enter is what leads to the box being
 * blanked. No state is kept here between calls; cursor and colours belong to the console.
 */
#include "screenlib/boxes.h"

#include "console/console.h"
#include "screenlib/box_characters.h"

#include <algorithm>
#include <cmath>

namespace environment {

namespace {

using box::blanks;

constexpr int kBoxTop = 11;
constexpr int kBoxBottom = 15;
constexpr int kTextRow = 13;
constexpr int kLongestAnswer = 8;

constexpr int kEsc = 27;
constexpr int kEnter = 13;
constexpr int kBackspace = 8;

// The message as it fits the box: one line, or two broken at the last blank that keeps the first
// within kLongestMessageLine (or cut there when it has no such blank).
std::vector<std::string> messageLines(std::string_view text) {
    if (text.size() <= static_cast<std::size_t>(kLongestMessageLine)) return {std::string(text)};
    // A blank at index 70 still counts, as it leaves a first line of exactly 70 characters. A
    // 71-character text whose last blank is at index 57 becomes lines of 57 and 13 characters.
    std::size_t cut = text.rfind(' ', kLongestMessageLine);
    // A blank at index 0 is refused, since breaking there would leave the first line empty.
    bool atBlank = cut != std::string_view::npos && cut > 0;
    if (!atBlank) cut = kLongestMessageLine;
    std::string_view rest = text.substr(atBlank ? cut + 1 : cut);
    // Text beyond 70 characters on the second line is dropped, so a message box never gets wider
    // than 78.
    return {std::string(text.substr(0, cut)), std::string(rest.substr(0, kLongestMessageLine))};
}

// Passes codes 47 to 57 and 65 to 122. Lower-case letters pass here and are raised to upper case
// by askFileName.
bool acceptedInName(unsigned char code) {
    return !(code < 47 || (code >= 58 && code <= 64) || code > 122);
}

}  // namespace

// Width 63 gives 8.5 and so column 8; width 65 gives 7.5 and column 8 as well.
int boxLeftColumn(int width) { return static_cast<int>(std::nearbyint(40.0 - width / 2.0)); }

// The width must be at least 2, because the rule between the corners is width - 2 cells long.
void drawDoubleFrame(int top, int left, int bottom, int width) {
    const std::string rule = box::rule(width - 2);
    console::printAt(top, left, box::kTopLeft + rule + box::kTopRight);
    for (int row = top + 1; row < bottom; ++row) {
        console::printAt(row, left, std::string(1, box::kVertical));
        console::printAt(row, left + width - 1, std::string(1, box::kVertical));
    }
    console::printAt(bottom, left, box::kBottomLeft + rule + box::kBottomRight);
}

void drawBox(int width) {
    int left = boxLeftColumn(width);
    console::setColour(15, 4);
    for (int row = kBoxTop; row <= kBoxBottom; ++row) {
        console::locate(row, left);
        console::printText(blanks(width), console::Ending::LineEnd);
    }
    drawDoubleFrame(kBoxTop, left, kBoxBottom, width);
    console::setColour(15, 4);
    console::locate(kTextRow, left + 4);
}

void eraseBox(int width) {
    int left = boxLeftColumn(width);
    console::setColour(15, 3);
    for (int row = kBoxTop; row <= kBoxBottom; ++row) {
        console::locate(row, left);
        console::printText(blanks(width), console::Ending::LineEnd);
    }
}

void clearWorkspace() {
    console::setColour(15, 3, 0);
    for (int row = 4; row <= 22; ++row) {
        console::locate(row, 1);
        console::printText(blanks(80), console::Ending::LineEnd);
    }
    console::locate(4, 1);
}

void showMessage(std::string_view text, EarlyKeys early) {
    std::vector<std::string> lines = messageLines(text);
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    // Four cells on each side of the longest line: the frame and three blanks.
    int width = static_cast<int>(longest) + 8;
    drawBox(width);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        console::locate(kTextRow + static_cast<int>(k), boxLeftColumn(width) + 4);
        console::printText(lines[k] + " ");
    }
    // The flush comes after drawing; done earlier, it would let a key typed in between dismiss the
    // box.
    if (early == EarlyKeys::Discarded) console::flushKeys();
    console::waitKey();
    eraseBox(width);
}

std::optional<std::string> askFileName(std::string_view prompt) {
    // 18 is 4 cells before the prompt, a blank, 8 for the answer, 1 for the cursor and 4 after it.
    int width = static_cast<int>(prompt.size()) + 18;
    int left = boxLeftColumn(width);
    drawBox(width);
    std::string answer;
    for (;;) {
        console::setColour(15, 4);
        console::locate(kTextRow, left + 4);
        console::printText(std::string(prompt) + " " + answer);
        console::setColour(31);
        console::printText(std::string(1, box::kFullBlock));
        console::setColour(15);
        std::string key = console::waitKey();
        unsigned char code = static_cast<unsigned char>(key[0]);
        if (code == kEsc) return std::nullopt;
        if (code == kEnter) break;
        // Tested before the length check, so it still works on a full answer. With an empty answer
        // it falls through and is ignored as code 8.
        if (code == kBackspace && !answer.empty()) {
            const console::ScreenModel& screen = console::screen();
            // The console's cursor stands just after the block, so one column back is the block
            // itself. It is painted red on red, because the next pass draws one cell less and
            // would leave it showing.
            console::locate(screen.cursorRow, screen.cursorColumn - 1);
            console::setColour(4, 4);
            console::printText(std::string(1, box::kFullBlock));
            answer.pop_back();
            continue;
        }
        if (answer.size() == kLongestAnswer || !acceptedInName(code)) continue;
        if (code >= 'a' && code <= 'z') code = static_cast<unsigned char>(code - 32);
        answer += static_cast<char>(code);
    }
    eraseBox(width);
    return answer;
}

std::optional<std::string> askNumber(std::string_view prompt, int maxLength, bool allowPoint) {
    const int width = static_cast<int>(prompt.size()) + 18;
    const int left = boxLeftColumn(width);
    drawBox(width);
    std::string answer;
    for (;;) {
        console::setColour(15, 4);
        console::printAt(kTextRow, left + 4, std::string(prompt) + " " + answer);
        console::setColour(31, 4);
        console::printText(std::string(1, box::kFullBlock));
        console::setColour(4, 4);
        // Blanks the cells up to the longest answer, which also removes the old cursor after
        // Backspace. The frame stays whole for a maxLength of up to 11.
        console::printText(blanks(maxLength - static_cast<int>(answer.size())));
        const std::string key = console::waitKey();
        if (key == "\x1b") return std::nullopt;
        if (key == "\r") break;
        if (key == "\b") {
            if (!answer.empty()) answer.pop_back();
            continue;
        }
        // Extended keys arrive as more than one character and are ignored here.
        if (key.size() != 1 || static_cast<int>(answer.size()) >= maxLength) continue;
        const bool digit = key[0] >= '0' && key[0] <= '9';
        const bool point = allowPoint && key[0] == '.' && answer.find('.') == std::string::npos;
        if (digit || point) answer += key;
    }
    eraseBox(width);
    return answer;
}

void showText(const std::vector<std::string_view>& lines, std::string_view lastLine) {
    clearWorkspace();
    console::setColour(15, 3);
    int row = 5;
    // Up to 16 lines fit, on rows 5 to 20, before they meet the last line on row 21.
    for (std::string_view line : lines) console::printAt(row++, 4, line);
    console::setColour(14, 3);
    console::printAt(21, 4, lastLine);
    console::flushKeys();
    console::waitKey();
    clearWorkspace();
}

}  // namespace environment
