// The text screen: cursor, endings, print zones and colours, all on the model in memory.
#include "console/console.h"
#include "console/cp437.h"
#include "console/detail.h"
#include "console/host.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace console {
namespace {

// The functions here change this one model directly; callers outside get it through screen() or
// mutableScreen(), which run a postponed drawing first.
ScreenModel model;

struct LateDrawing {
    void (*draw)(void* context) = nullptr;
    void* context = nullptr;
};
// Holds at most one postponed drawing: a second drawLater before it runs replaces the first.
LateDrawing late;

constexpr int kZoneWidth = 14;

void changed() { ++model.version; }

void fillRow(int row, std::uint8_t attribute) {
    for (int column = 1; column <= kColumns; ++column) model.at(row, column) = Cell{' ', attribute};
}

std::uint8_t currentAttribute() { return detail::attributeOf(model.foreground, model.background); }

// Moves the cursor to column 1 of the next row; on row 25 it stays on row 25 (the programs'
// printing never scrolls).
void nextRow() {
    model.pendingWrap = false;
    model.cursorColumn = 1;
    if (model.cursorRow < kRows) ++model.cursorRow;
}

// Writes the cell under the cursor; on the graphics page the character replaces the pixels there.
void writeCell(std::uint8_t character) {
    model.at(model.cursorRow, model.cursorColumn) = Cell{character, currentAttribute()};
    // The bit index matches the cell's index in cells, so row 2, column 1 is bit 80.
    if (model.mode == 2)
        model.textOnPage.set((model.cursorRow - 1) * kColumns + (model.cursorColumn - 1));
}

// The wrap is delayed: a character in column 80 leaves the cursor there and sets pendingWrap, and
// the next character moves on first. A line of exactly 80 characters followed by a line end
// therefore advances one row, not two.
void putCharacter(std::uint8_t character) {
    if (model.pendingWrap) nextRow();
    writeCell(character);
    if (model.cursorColumn == kColumns)
        model.pendingWrap = true;
    else
        ++model.cursorColumn;
}

// An ending other than LineEnd or Tab leaves the cursor and pendingWrap as they are, so the next
// text continues there.
void applyEnding(Ending ending) {
    if (ending == Ending::LineEnd) {
        nextRow();
    } else if (ending == Ending::Tab) {
        if (model.pendingWrap) {
            nextRow();
            return;
        }
        // Zones start at columns 1, 15, 29, 43, 57 and 71. From column 14, 13 / 14 gives 0 and
        // next is 15; from column 71, 70 / 14 gives 5 and next is 85, past the row, so the tab
        // becomes a new row.
        int next = ((model.cursorColumn - 1) / kZoneWidth + 1) * kZoneWidth + 1;
        if (next > kColumns) {
            nextRow();
            return;
        }
        while (model.cursorColumn < next) putCharacter(' ');
    }
}

void checkRange(int value, int low, int high, const char* what) {
    if (value < low || value > high)
        throw Failure(FailureKind::Graphics, std::string("Illegal function call (") + what + ")");
}

// The console's view of a program's output: the cursor moves as the PC's console moves it.
void scrollUp() {
    // Source and destination overlap by 23 rows, which memmove allows and memcpy does not.
    std::memmove(&model.cells[0], &model.cells[kColumns], sizeof(Cell) * kColumns * (kRows - 1));
    fillRow(kRows, currentAttribute());
}

// Differs from nextRow only on row 25, where the contents scroll instead of the cursor returning
// to the start of the same row.
void consoleNewLine() {
    model.pendingWrap = false;
    model.cursorColumn = 1;
    if (model.cursorRow < kRows)
        ++model.cursorRow;
    else
        scrollUp();
}

void consolePut(std::uint8_t character) {
    if (model.pendingWrap) consoleNewLine();
    writeCell(character);
    if (model.cursorColumn == kColumns)
        model.pendingWrap = true;
    else
        ++model.cursorColumn;
}

// The length of a UTF-8 sequence that maps to a code page 437 character, with that character; 0
// when the bytes at `text` are no such sequence.
std::size_t utf8ToCp437(std::string_view text, std::uint8_t& code) {
    // Reads through unsigned char, since a signed char would spoil the masks and shifts. Byte 0 is
    // read before the length check, so text must not be empty.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t length = 0;
    char32_t value = 0;
    if ((byte(0) & 0xE0) == 0xC0) {
        length = 2;
        value = byte(0) & 0x1F;
    } else if ((byte(0) & 0xF0) == 0xE0) {
        length = 3;
        value = byte(0) & 0x0F;
    } else {
        // ASCII bytes, stray continuation bytes and four-byte leads end here.
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 94 82 gives 0x02, then 0x94, then 0x2502, the
        // vertical line.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    int found = unicodeToCp437(value);
    if (found < 0) return 0;
    code = static_cast<std::uint8_t>(found);
    return length;
}

}  // namespace

// Foregrounds 16-31 are colours 0-15 with the blink bit: foreground 20 on background 1 gives 0x04
// | 0x10 | 0x80 = 0x94.
std::uint8_t detail::attributeOf(int foreground, int background) {
    int blink = foreground >= 16 ? 0x80 : 0;
    return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) | blink);
}

const ScreenModel& screen() {
    drawWhatIsLeft();
    return model;
}

ScreenModel& mutableScreen() {
    drawWhatIsLeft();
    return model;
}

void drawLater(void (*draw)(void* context), void* context) { late = {draw, context}; }

void drawWhatIsLeft() {
    if (late.draw == nullptr) return;
    // The slot is emptied before the call, so a drawing that itself calls screen() does not start
    // again without end, and one it postpones in turn is kept.
    const LateDrawing due = std::exchange(late, {});
    due.draw(due.context);
}

void clearScreen() {
    // Masking the foreground keeps the blink bit out of the blank cells; model.foreground itself
    // still blinks for later text.
    std::uint8_t attribute = detail::attributeOf(model.foreground & 0x0F, model.background);
    for (int row = 1; row <= kRows; ++row) fillRow(row, attribute);
    if (model.mode == 2) model.pixels.reset();
    model.textOnPage.reset();
    model.cursorRow = 1;
    model.cursorColumn = 1;
    model.pendingWrap = false;
    changed();
}

void locate(int row, int column) {
    // Both checks come before the first assignment, so a failure leaves the cursor where it was.
    checkRange(row, 1, kRows, "row");
    checkRange(column, 1, kColumns, "column");
    model.cursorRow = row;
    model.cursorColumn = column;
    // Drops a wrap left by earlier text; otherwise the next character would go to the following
    // row instead of this position.
    model.pendingWrap = false;
    changed();
}

void locate(int row) {
    int column = model.cursorColumn;
    locate(row, column);
}

void setColour(int foreground, int background, int border) {
    // -1 keeps a colour as it is. All three ranges are checked before anything is set, so a
    // refused call changes none of them.
    if (foreground != -1) checkRange(foreground, 0, 31, "foreground");
    if (background != -1) checkRange(background, 0, 7, "background");
    if (border != -1) checkRange(border, 0, 15, "border");
    if (foreground != -1) model.foreground = foreground;
    if (background != -1) model.background = background;
    if (border != -1) model.border = border;
    changed();
}

void printText(std::string_view text, Ending ending) {
    // Each byte fills one cell as a code page 437 character, control codes included; only the
    // ending moves to a new row or zone. Output that needs control codes obeyed goes through
    // writeConsoleOutput.
    for (char c : text) putCharacter(static_cast<std::uint8_t>(c));
    applyEnding(ending);
    changed();
}

void printAt(int row, int column, std::string_view text) {
    locate(row, column);
    printText(text);
}

void printNumber(float value, Ending ending) { printText(displayForm(value), ending); }
void printNumber(long long value, Ending ending) { printText(displayForm(value), ending); }

void printUsing(std::string_view format, float value, Ending ending) {
    printText(formatUsing(format, value), ending);
}

void setScreenMode(int mode) {
    if (mode != 0 && mode != 2)
        throw Failure(FailureKind::Graphics, "Illegal function call (screen mode)");
    if (mode == 2 && !host::graphicsAvailable())
        throw Failure(FailureKind::Graphics, "The graphics page cannot be shown");
    // Asking for the current mode returns without clearing the screen.
    if (mode == model.mode) return;
    model.mode = mode;
    // clearScreen resets the pixels only in mode 2, so a change back to text needs this reset of
    // its own.
    model.pixels.reset();
    clearScreen();
}

void detail::writeConsoleOutput(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Must be unsigned: with a signed char the test for 0x80 and above would not match.
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r') {
            // A bare CR returns to the start of the row; CR LF ends the line through the LF.
            model.pendingWrap = false;
            model.cursorColumn = 1;
        } else if (byte == '\n') {
            consoleNewLine();
        } else if (byte == '\t') {
            // Writes at least one space, then stops at column 9, 17 and so on: from column 1 it
            // writes eight. The pendingWrap test ends a tab from column 73 at column 80; without
            // it the spaces would run on into the next row.
            do consolePut(' ');
            while (!model.pendingWrap && (model.cursorColumn - 1) % 8 != 0);
        } else if (byte == '\a') {
        } else if (byte == '\b') {
            model.pendingWrap = false;
            // Backspace moves left without erasing and stops at column 1.
            if (model.cursorColumn > 1) --model.cursorColumn;
        } else if (byte >= 0x80) {
            std::uint8_t code = 0;
            std::size_t length = utf8ToCp437(bytes.substr(i), code);
            if (length > 0) {
                consolePut(code);
                // The loop's own increment takes the last byte of the sequence.
                i += length - 1;
            } else {
                // A byte that starts no convertible sequence is shown as the code page 437
                // character of that number.
                consolePut(byte);
            }
        } else {
            consolePut(byte);
        }
    }
    changed();
}

namespace {

constexpr char kScreenMagic[8] = {'O', 'R', 'V', 'S', 'C', 'R', '1', '\n'};

// Writes four bytes, lowest first, whatever the machine's byte order: 25 becomes 19 00 00 00 in
// hex.
void putInt(std::vector<std::uint8_t>& out, int value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Does no bounds check; screenFromBytes compares the total size before the first call.
int getInt(const std::vector<std::uint8_t>& in, std::size_t& at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
    at += 4;
    return static_cast<int>(v);
}

// 8 + 4000 + 40 + 16000 = 20048 bytes. Must change together with screenToBytes, or screenFromBytes
// refuses what it wrote.
constexpr std::size_t kScreenBytes =
    sizeof kScreenMagic + kRows * kColumns * 2 + 10 * 4 + kPageWidth * kPageHeight / 8;

}  // namespace

std::vector<std::uint8_t> detail::screenToBytes(const ScreenModel& m) {
    std::vector<std::uint8_t> out(kScreenMagic, kScreenMagic + sizeof kScreenMagic);
    for (const Cell& cell : m.cells) {
        out.push_back(cell.character);
        out.push_back(cell.attribute);
    }
    // The order is the file format: screenFromBytes reads the values back in the same sequence.
    // The final 0 fills a tenth place that the reader skips.
    for (int v : {m.cursorRow, m.cursorColumn, int(m.pendingWrap), m.foreground, m.background,
                  m.border, m.mode, m.lastX, m.lastY, 0})
        putInt(out, v);
    for (std::size_t i = 0; i < m.pixels.size(); i += 8) {
        std::uint8_t byte = 0;
        // The leftmost of eight pixels goes into the lowest bit; the reader unpacks in the same
        // order.
        for (std::size_t b = 0; b < 8; ++b) byte |= m.pixels[i + b] << b;
        out.push_back(byte);
    }
    return out;
}

bool detail::screenFromBytes(const std::vector<std::uint8_t>& in, ScreenModel& m) {
    if (in.size() != kScreenBytes ||
        !std::equal(kScreenMagic, kScreenMagic + sizeof kScreenMagic, in.begin()))
        return false;
    // Everything is read into a local model and copied to m only after the checks, so a false
    // result leaves m untouched.
    ScreenModel loaded;
    std::size_t at = sizeof kScreenMagic;
    for (Cell& cell : loaded.cells) {
        cell.character = in[at++];
        cell.attribute = in[at++];
    }
    loaded.cursorRow = getInt(in, at);
    loaded.cursorColumn = getInt(in, at);
    int pending = getInt(in, at);
    loaded.foreground = getInt(in, at);
    loaded.background = getInt(in, at);
    loaded.border = getInt(in, at);
    loaded.mode = getInt(in, at);
    loaded.lastX = getInt(in, at);
    loaded.lastY = getInt(in, at);
    at += 4;
    // Cell access computes its index from the cursor without a check, so a position outside 25 by
    // 80 must be refused here.
    bool sane = loaded.cursorRow >= 1 && loaded.cursorRow <= kRows && loaded.cursorColumn >= 1 &&
                loaded.cursorColumn <= kColumns && (pending == 0 || pending == 1) &&
                loaded.foreground >= 0 && loaded.foreground <= 31 && loaded.background >= 0 &&
                loaded.background <= 7 && loaded.border >= 0 && loaded.border <= 15 &&
                (loaded.mode == 0 || loaded.mode == 2);
    if (!sane) return false;
    loaded.pendingWrap = pending == 1;
    for (std::size_t i = 0; i < loaded.pixels.size(); i += 8, ++at)
        for (std::size_t b = 0; b < 8; ++b) loaded.pixels[i + b] = (in[at] >> b) & 1;
    // Counts on from the replaced screen's version, so a host comparing versions sees a change.
    loaded.version = m.version + 1;
    m = loaded;
    return true;
}

void detail::resetScreen() {
    // The version survives the reset and goes up; starting again at 0 could match a number a host
    // has already drawn. A postponed drawing is dropped without being run.
    std::uint64_t version = model.version;
    model = ScreenModel{};
    model.version = version + 1;
    late = {};
}

}  // namespace console
