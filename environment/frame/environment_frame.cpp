/*
 * Draws the shared frame on the console's character screen and reads it back from there, so no
 * state is kept here: the screen itself tells whether a frame is up. The number prompt borrows
 * USE's box and loops on keys until Enter or Esc.
 */
#include "environment/frame/environment_frame.h"

#include "console/console.h"
#include "launcher/menu_frame.h"
#include "use/use_screens.h"

#include <iostream>

namespace environment {
namespace {

constexpr char kBlank = '\0';
constexpr char kDoubleRule = '\xCD';

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), kBlank); }

bool rowHolds(int row, int column, std::string_view text) {
    // The text's bytes are compared as unsigned because 0xCD would be negative in a signed char
    // and never match the cell.
    for (std::size_t k = 0; k < text.size(); ++k)
        if (console::screen().at(row, column + static_cast<int>(k)).character != static_cast<unsigned char>(text[k]))
            return false;
    return true;
}

}  // namespace

// Characters alone are compared, not colours, so the frame is still recognised while its first
// entry is highlighted.
bool menuFrameIsDrawn() {
    return console::screen().mode == 0 && rowHolds(1, 16, launcher::kEnvironmentTitle) && rowHolds(3, 1, std::string(80, kDoubleRule)) &&
           rowHolds(23, 1, std::string(80, kDoubleRule)) && rowHolds(2, 4, kMenuEntries[0].text);
}

void drawMenuEntry(int index, bool highlighted) {
    console::setColour(highlighted ? 15 : 0, highlighted ? 0 : 7, 0);
    console::printAt(2, kMenuEntries[index].column, kMenuEntries[index].text);
}

void showStatus(std::string_view text) {
    console::setColour(0, 7, 0);
    console::printAt(24, 2, blanks(78));
    // Cut before centring, since 78 minus a longer size would wrap around; a 10-character text
    // starts at column 2 + 34 = 36.
    if (text.size() > 78) text = text.substr(0, 78);
    console::printAt(24, 2 + static_cast<int>((78 - text.size()) / 2), text);
}

void showSpacebarStatus() {
    showStatus("");
    console::printAt(24, 24, launcher::kSpacebarMessage);
}

std::optional<std::string> askNumber(std::string_view prompt, int maxLength, bool allowPoint) {
    const int width = static_cast<int>(prompt.size()) + 18;
    const int left = use::boxLeftColumn(width);
    use::drawBox(width);
    std::string answer;
    for (;;) {
        console::setColour(15, 4);
        console::printAt(13, left + 4, std::string(prompt) + " " + answer);
        console::setColour(31, 4);
        console::printText("\xDB");
        // These blanks wipe the cursor block that a backspace leaves one place to the right; the
        // length check below keeps their count from going negative.
        console::setColour(4, 4);
        console::printText(blanks(maxLength - static_cast<int>(answer.size())));
        const std::string key = console::waitKey();
        if (key == "\x1b") return std::nullopt;
        if (key == "\r") break;
        if (key == "\b") {
            if (!answer.empty()) answer.pop_back();
            continue;
        }
        if (key.size() != 1 || static_cast<int>(answer.size()) >= maxLength) continue;
        const bool digit = key[0] >= '0' && key[0] <= '9';
        const bool point = allowPoint && key[0] == '.' && answer.find('.') == std::string::npos;
        if (digit || point) answer += key;
    }
    use::eraseBox(width);
    return answer;
}

void showText(const std::vector<std::string_view>& lines, std::string_view lastLine) {
    use::clearWorkspace();
    console::setColour(15, 3);
    int row = 5;
    // Up to 16 lines fit in rows 5 to 20; a 17th would land on row 21, where the last line goes.
    for (std::string_view line : lines) console::printAt(row++, 4, line);
    console::setColour(14, 3);
    console::printAt(21, 4, lastLine);
    // Keys typed ahead are dropped, or one of them would dismiss the text unread.
    console::flushKeys();
    console::waitKey();
    use::clearWorkspace();
}

int handOverToCenter() {
    try {
        console::runProgram("center");
    } catch (const console::Failure& failure) {
        console::finish();
        std::cerr << failure.what() << "\n";
    }
    return 1;
}

}  // namespace environment
