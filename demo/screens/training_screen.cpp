#include "demo/screens/training_screen.h"

#include "console/console.h"
#include "demo/engine/data_files.h"
#include "demo/engine/data_files_lock.h"
#include "demo/engine/history_repair.h"
#include "demo/engine/training.h"
#include "demo/screens/frame.h"
#include "demo/screens/run_keys.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace demo {
namespace {

struct ColourName {
    std::string_view name;
    int colour;
};

// By output neuron for answers and by pattern for targets; index 0 is never an answer.
constexpr ColourName kColourNames[kOutputs + 1] = {{"      ", 15}, {"BLUE  ", 9}, {"RED   ", 4},
                                                   {"YELLOW", 14}, {"VIOLET", 5}, {"GREEN ", 2},
                                                   {"ORANGE", 12}, {"BROWN ", 6}};

constexpr std::string_view kCombinations[kPatterns + 1] = {"",
                                                           "  BLUE +     +        GIVES ",
                                                           "       + RED +        GIVES ",
                                                           "       +     + YELLOW GIVES ",
                                                           "  BLUE + RED +        GIVES ",
                                                           "  BLUE +     + YELLOW GIVES ",
                                                           "       + RED + YELLOW GIVES ",
                                                           "  BLUE + RED + YELLOW GIVES "};

constexpr std::size_t kNameLength = 6;
constexpr std::size_t kCombinationLength = 28;

// The row of output o's bars; rows 8, 10, 12 also carry the input bars of colours 1-3.
constexpr int barRow(int o) { return 6 + 2 * o; }

const char kBlock = '\xDB';

std::uint8_t attributeOf(int foreground, int background) {
    return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                                     (foreground >= 16 ? 0x80 : 0));
}

// Writes straight into the model's cells, as printText would leave them. The status panel changes
// at every pattern step, millions of times a second; its texts never reach column 80, so no cursor
// rule applies. The model's version moves once, when the painter is done and anything was written.
class Painter {
public:
    Painter() = default;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    ~Painter() {
        if (painted_) ++model_.version;
    }

    void text(int row, int column, std::string_view text, int foreground, int background) {
        const std::uint8_t attribute = attributeOf(foreground, background);
        console::Cell* cell = &model_.at(row, column);
        for (std::size_t k = 0; k < text.size(); ++k)
            cell[k] = {static_cast<std::uint8_t>(text[k]), attribute};
        painted_ = true;
    }
    template <std::size_t count>
    void cells(int row, int column, const console::Cell* from) {
        std::memcpy(&model_.at(row, column), from, count * sizeof(console::Cell));
        painted_ = true;
    }
    // Leaves cursor and colours where drawing all of the panel would have left them.
    void leaveCursor(int row, int column, int foreground, int background) {
        if (model_.foreground == foreground && model_.background == background &&
            model_.cursorRow == row && model_.cursorColumn == column && !model_.pendingWrap)
            return;
        model_.foreground = foreground;
        model_.background = background;
        model_.cursorRow = row;
        model_.cursorColumn = column;
        model_.pendingWrap = false;
        painted_ = true;
    }

private:
    console::ScreenModel& model_ = console::mutableScreen();
    bool painted_ = false;
};

// What an item of the panel shows now, so that an unchanged item costs one comparison.
template <typename T>
struct Shown {
    bool valid = false;
    T value{};

    // True when the item must be drawn for this value (and records it as drawn).
    bool changesTo(const T& v) {
        if (valid && std::memcmp(&v, &value, sizeof v) == 0) return false;
        valid = true;
        value = v;
        return true;
    }
};

struct Line {
    int pattern, answer, colour;
};

// The counters stand in columns 20 to 28, short of the rule at column 29.
constexpr std::size_t kCounterWidth = 9;

// The display form of a counter (console::displayForm), without building strings. A counter too
// long for its columns gives up the blanks around it, and from a billion on shows four
// significant digits in exponent form.
struct DisplayForm {
    char text[24];
    std::size_t length;

    explicit DisplayForm(long long value) {
        char* at = text;
        if (value >= 0) *at++ = ' ';
        at = std::to_chars(at, text + sizeof text - 1, value).ptr;
        *at++ = ' ';
        length = static_cast<std::size_t>(at - text);
        if (length > kCounterWidth) --length;
        if (length > kCounterWidth && text[0] == ' ') std::memmove(text, text + 1, --length);
        if (length > kCounterWidth)
            length = static_cast<std::size_t>(
                std::snprintf(text, sizeof text, "%.3E", static_cast<double>(value)));
    }
    operator std::string_view() const { return {text, length}; }
};

DisplayForm display(long long value) { return DisplayForm(value); }
// An error as console::formatUsing("#.#####") gives it. The errors of a run lie from 0 to 1: those
// short of 9.999995 are rounded here as formatUsing rounds them (half up, in double precision,
// exact at five decimals), without building strings; the rest are formatUsing's own.
struct FiveDecimals {
    char digits[7]{};
    std::string other;

    explicit FiveDecimals(float value) {
        const double scaled = static_cast<double>(value) * 1e5;
        if (!(scaled >= 0.0 && scaled < 999999.5)) {  // NaN included
            other = console::formatUsing("#.#####", value);
            return;
        }
        const double whole = std::floor(scaled);
        auto rounded = static_cast<unsigned>(whole) + (scaled - whole >= 0.5 ? 1u : 0u);
        for (int k = 6; k >= 2; --k, rounded /= 10)
            digits[k] = static_cast<char>('0' + rounded % 10);
        digits[1] = '.';
        digits[0] = static_cast<char>('0' + rounded);
    }
    operator std::string_view() const {
        return other.empty() ? std::string_view(digits, sizeof digits) : std::string_view(other);
    }
};

FiveDecimals fiveDecimals(float value) { return FiveDecimals(value); }

// Twenty blanks and then twenty blocks in a bar row's colour: a bar of n blocks from the right
// edge is the twenty cells from n on.
using BarCells = std::array<console::Cell, 40>;

BarCells barCells(int colour) {
    BarCells cells;
    for (int k = 0; k < 40; ++k)
        cells[k] = {static_cast<std::uint8_t>(k < 20 ? ' ' : kBlock), attributeOf(colour, 0)};
    return cells;
}

// The cells of a fixed-width text in a colour, kept from the last time it was asked for: the
// panel's names and combination lines come back pattern after pattern in the same colours.
template <std::size_t length>
struct TextCells {
    int key = -1;
    std::array<console::Cell, length> cells{};

    // Fills cells from `at` on with the text in the colour.
    void fill(std::size_t at, std::string_view text, int colour) {
        for (std::size_t k = 0; k < text.size(); ++k)
            cells[at + k] = {static_cast<std::uint8_t>(text[k]), attributeOf(colour, 0)};
    }
    // True when the cells must be filled for this key (and records it).
    bool stale(int newKey) {
        if (key == newKey) return false;
        key = newKey;
        return true;
    }
};

// The output bar of a transfer value: INT(value x 20 + 0.5) blocks, 0 to 20.
int barLength(float transfer) {
    const float scaled = transfer * 20.0f + 0.5f;
    if (!(scaled >= 1.0f)) return 0;  // NaN included
    return scaled >= 20.0f ? 20 : static_cast<int>(scaled);
}

// What the panel shows after the latest pattern step. The counters of this and the last cycle,
// the errors and the truth cycle are drawn only at the steps that show them, so they keep the
// values of the last such step.
struct PanelItems {
    int pattern = 0, answer = 0;
    bool correct = false;
    Vec<kInputs> inputTransfer{};
    Vec<kOutputs> outputTransfer{};
    std::int32_t trainingCycle = 0;
    bool trueThisShown = false;
    std::int16_t trueThisCycle = 0;
    bool lastCycleShown = false;
    std::int16_t trueLastCycle = 0;
    float averageError = 0, maximumError = 0;
    std::int32_t truthCycle = 0;  // 0: not drawn yet
};

// The live part of the status screen: the bars and the counters of each pattern step. Steps come
// by millions a second, so each only records its items; they are drawn when the screen is shown
// or read, as they stand then.
struct StatusPanel {
    StatusPanel(const NetworkState& s, bool monochrome) : state(s), monochromeDisplay(monochrome) {}
    StatusPanel(const StatusPanel&) = delete;
    StatusPanel& operator=(const StatusPanel&) = delete;

    const NetworkState& state;  // for the pattern table, which stays as it is through a run
    bool monochromeDisplay;
    PanelItems items;
    BarCells bars[kOutputs + 1];  // by output, once the display is known
    bool barsReady = false;
    Shown<bool> inputBar[kColours + 1], targetBar[kOutputs + 1];
    Shown<int> outputBar[kOutputs + 1];
    Shown<std::int32_t> cycle, truth;
    Shown<std::int16_t> trueThis, trueLast;
    Shown<float> average, maximum;
    Shown<Line> line;
    Shown<int> targetName;
    Shown<Line> answerName;
    TextCells<kCombinationLength + kNameLength> lineCells[kPatterns + 1];  // combination and answer
    TextCells<kNameLength> targetCells[kPatterns + 1], answerCells[kOutputs + 1];

    // Keeps the items of the step just taken and leaves their drawing to the console.
    void record(const StepOutcome& out) {
        items.pattern = out.pattern;
        items.answer = out.answer;
        items.correct = out.correct;
        items.inputTransfer = state.inputTransfer;
        items.outputTransfer = state.outputTransfer;
        items.trainingCycle = state.trainingCycle;
        if (out.correct) {
            items.trueThisShown = true;
            items.trueThisCycle = out.trueThisCycle;
        }
        if (out.lastCycleShown) {
            items.lastCycleShown = true;
            items.trueLastCycle = out.trueLastCycle;
            items.averageError = out.averageError;
            items.maximumError = out.maximumError;
        }
        if (state.truthCycle != 0) items.truthCycle = state.truthCycle;
        console::drawLater(&StatusPanel::drawItems, this);
    }

    static void drawItems(void* panel) {
        auto& self = *static_cast<StatusPanel*>(panel);
        self.showBars();
        self.showStatus();
    }

    int onDisplay(int colour) const { return monochromeDisplay && colour == 9 ? 7 : colour; }

    void showBars() {
        if (!barsReady) {
            for (int o = 1; o <= kOutputs; ++o)
                bars[o] = barCells(onDisplay(kColourNames[o].colour));
            barsReady = true;
        }
        Painter paint;
        const int p = items.pattern;
        for (int o = 1; o <= kOutputs; ++o) {
            const int row = barRow(o);
            const console::Cell* cells = bars[o].data();
            if (o <= kColours)
                showOnOffBar<19>(paint, inputBar[o], items.inputTransfer[o] == 1.0f, row, 9, cells);
            const int n = barLength(items.outputTransfer[o]);
            if (outputBar[o].changesTo(n)) paint.cells<20>(row, 31, cells + n);
            showOnOffBar<20>(paint, targetBar[o], state.patternTarget[p][o] == 1.0f, row, 59,
                             cells);
        }
    }

    // A bar that is full or empty: width blocks at (row, column), or as many blanks.
    template <std::size_t width>
    static void showOnOffBar(Painter& paint, Shown<bool>& shown, bool on, int row, int column,
                             const console::Cell* cells) {
        if (shown.changesTo(on)) paint.cells<width>(row, column, cells + (on ? 20 : 0));
    }

    void showStatus() {
        Painter paint;
        if (cycle.changesTo(items.trainingCycle))
            paint.text(18, 20, display(items.trainingCycle), 15, 0);
        const ColourName& answer = kColourNames[items.answer];
        const int answerColour = onDisplay(answer.colour);
        if (items.trueThisShown && trueThis.changesTo(items.trueThisCycle))
            paint.text(20, 20, display(items.trueThisCycle), 15, 0);
        if (items.lastCycleShown) {
            if (trueLast.changesTo(items.trueLastCycle))
                paint.text(21, 20, display(items.trueLastCycle), 15, 0);
            if (average.changesTo(items.averageError))
                paint.text(22, 21, fiveDecimals(items.averageError), 15, 0);
            if (maximum.changesTo(items.maximumError))
                paint.text(23, 21, fiveDecimals(items.maximumError), 15, 0);
        }
        if (items.truthCycle != 0 && truth.changesTo(items.truthCycle))
            paint.text(24, 20, display(items.truthCycle), 15, 0);
        const int lineColour = items.correct ? answerColour : 15;
        if (line.changesTo({items.pattern, items.answer, lineColour})) {
            auto& cells = lineCells[items.pattern];
            if (cells.stale(items.answer * 32 + lineColour)) {
                cells.fill(0, kCombinations[items.pattern], lineColour);
                cells.fill(kCombinationLength, answer.name, lineColour);
            }
            paint.cells<kCombinationLength + kNameLength>(22, 32, cells.cells.data());
        }
        if (targetName.changesTo(items.pattern)) {
            auto& cells = targetCells[items.pattern];
            const ColourName& target = kColourNames[items.pattern];
            if (cells.stale(target.colour)) cells.fill(0, target.name, target.colour);
            paint.cells<kNameLength>(22, 70, cells.cells.data());
            paint.cells<kNameLength>(17, 21, cells.cells.data());
        }
        if (answerName.changesTo({0, items.answer, answerColour})) {
            auto& cells = answerCells[items.answer];
            if (cells.stale(answerColour)) cells.fill(0, answer.name, answerColour);
            paint.cells<kNameLength>(19, 21, cells.cells.data());
        }
        paint.leaveCursor(19, 27, answerColour, 0);
    }
};

void drawStatusScreen() {
    console::setColour(15, 0);
    clearWorkArea();
    const std::string rule(78, '\xCD');
    auto bars = [](int row, std::initializer_list<int> columns) {
        for (int column : columns) console::printAt(row, column, "\xB3");
    };
    auto joins = [](int row, char join, std::initializer_list<int> columns) {
        for (int column : columns) console::printAt(row, column, std::string(1, join));
    };
    console::printAt(5, 1, "\xD5" + rule + "\xB8");
    joins(5, '\xD1', {8, 29, 51, 58});
    bars(6, {1, 8, 29, 51, 58, 80});
    console::printAt(7, 1, "\xC6" + rule + "\xB5");
    joins(7, '\xD8', {8, 29, 51, 58});
    for (int row = 8; row <= 12; ++row) bars(row, {1, 8, 29, 51, 58, 80});
    console::printAt(13, 1,
                     "\xC6" + std::string(6, '\xCD') + "\xCF" + std::string(20, '\xCD') + "\xB5");
    bars(13, {51, 58, 80});
    for (int row = 14; row <= 20; ++row) bars(row, {1, 29, 51, 58, 80});
    bars(21, {1});
    console::printAt(21, 29, "\xC6" + std::string(50, '\xCD') + "\xB5");
    joins(21, '\xCF', {51, 58});
    for (int row = 22; row <= 24; ++row) bars(row, {1, 29, 80});
    console::printAt(25, 1, "\xD4" + rule + "\xBE");
    console::printAt(25, 29, "\xCF");

    console::printAt(6, 9, "INPUT NEURONS");
    console::printAt(6, 37, "OUTPUT NEURONS");
    console::printAt(6, 59, "TARGET PATTERN");
    console::printAt(8, 4, "BLUE");
    console::printAt(10, 5, "RED");
    console::printAt(12, 2, "YELLOW");
    const char* outputLabels[kOutputs] = {"BLUE",  "RED",    "YELLOW", "VIOLET",
                                          "GREEN", "ORANGE", "BROWN"};
    for (int o = 1; o <= kOutputs; ++o) console::printAt(barRow(o), 52, outputLabels[o - 1]);

    console::printAt(15, 3, "     TRAINING STATUS     ");
    console::printAt(16, 1, "\xC3" + std::string(27, '\xC4') + "\xB4");
    console::printAt(17, 5, "input pattern \xFE");
    console::printAt(18, 4, "training cycle \xFE");
    console::printAt(19, 4, "network output \xFE");
    console::printAt(20, 3, "true this cycle \xFE");
    console::printAt(21, 3, "true last cycle \xFE");
    console::printAt(22, 4, " average error \xFE");
    console::printAt(23, 4, " maximum error \xFE");
    console::printAt(24, 7, "truth cycle \xFE");
    console::printAt(24, 31, "<< TOGGLE \"P\" TO PAUSE, ANY OTHER KEY TO STOP >>");
    console::printAt(22, 67, "\xFE\xFE");
}

// One pattern step with its screen and its keys; false when a key stops the run. Kept out of
// the run's loop: the page's engine optimises a function only from its next call on, and the loop
// lasts the whole run.
[[gnu::noinline]] bool trainPattern(NetworkState& s, StatusPanel& panel, RunKeys& keys) {
    console::onError(kWeightSizeFailure);
    keys.stepBegins();
    const StepOutcome out = trainPatternStep(s);
    panel.record(out);
    if (out.truthReached) {
        console::onError(kUnexpectedCondition);
        saveTruthWeights(s);
        // A history append that fails belongs to the pattern step, truth cycle or not.
        console::onError(kWeightSizeFailure);
    }
    if (historyDue(s)) appendHistoryRecord(s);
    return keys.nextStepDue();
}

// The run from its first pattern step to the save at its stop; true when it stopped because the
// cycle counter is at the end of its range.
bool trainUntilStopped(NetworkState& s, bool monochromeDisplay, double pace) {
    openHistoryFiles();
    StatusPanel panel(s, monochromeDisplay);
    // However the run ends, the panel is drawn before anything else is.
    struct DrawnAtTheEnd {
        ~DrawnAtTheEnd() { console::drawWhatIsLeft(); }
    } drawnAtTheEnd;
    RunKeys keys(pace);
    keys.drawPrompt();
    bool lastCycleReached = false;
    for (;;) {
        if (!advancePattern(s)) {
            lastCycleReached = true;
            break;
        }
        if (!trainPattern(s, panel, keys)) break;
    }
    console::onError(kUnexpectedCondition);
    closeHistoryFiles();
    writeStatusAndWeights(s);
    return lastCycleReached;
}

// The cycle counter is at the end of its range: no further cycle can be counted.
void showLastCycleMessage() {
    console::clearScreen();
    drawTitleLines();
    drawMessageBox();
    console::printAt(12, 22, "LAST TRAINING CYCLE (2147483647) REACHED");
    console::printAt(14, 23, "LOAD (7) OR RESET (8, 9) THE WEIGHTS");
    flushKeys();
    waitForKey();
}

void showTruthMessage() {
    console::clearScreen();
    drawTitleLines();
    drawMessageBox();
    console::printAt(13, 22, "WEIGHTS SAVED AT TRUTH CYCLE IN FILE 0");
    flushKeys();
    waitForKey();
}

}  // namespace

void runTraining(NetworkState& s, bool monochromeDisplay, double pace) {
    console::onError(kDataFilesHeld);
    const filelib::FileLock held = holdDataFiles();
    drawStatusScreen();
    s.truthSavedThisRun = false;
    s.awaitingTraining = false;
    completeInterruptedSave();
    try {
        console::onError(kTrainingRebuild);
        checkDataFiles();
    } catch (const console::Failure&) {
        console::onError(kUnexpectedCondition);
        rebuildDataFiles(s);
    }
    console::onError(kStartupRebuild);
    readStatusAndWeights(s);
    console::onError(kUnexpectedCondition);
    cutHistoryToCounters(s);
    // The save at the stop needs the room this one does: a full disk is said before the run, not
    // after it (the history files may still take lines where a page of theirs has room).
    writeStatusAndWeights(s);
    const HistoryLengths atStart = historyLengths();
    bool lastCycleReached = false;
    try {
        lastCycleReached = trainUntilStopped(s, monochromeDisplay, pace);
    } catch (const console::Failure&) {
        // STATUS and WEIGHTS keep what they held at the start: so do the history files.
        try {
            console::closeAll();
        } catch (const console::Failure&) {
            // The records are cut off below whatever the close left.
        }
        cutHistoryBack(atStart);
        throw;
    }
    if (lastCycleReached) showLastCycleMessage();
    if (s.truthSavedThisRun) showTruthMessage();
    s.truthSavedThisRun = false;
}

}  // namespace demo
