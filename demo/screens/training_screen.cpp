#include "demo/screens/training_screen.h"

#include "console/console.h"
#include "demo/engine/data_files.h"
#include "demo/engine/training.h"
#include "demo/screens/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace demo {
namespace {

struct ColourName {
    const char* name;
    int colour;
};

// By output neuron for answers and by pattern for targets; index 0 is never an answer.
constexpr ColourName kColourNames[kOutputs + 1] = {
    {"      ", 15}, {"BLUE  ", 9}, {"RED   ", 4}, {"YELLOW", 14}, {"VIOLET", 5},
    {"GREEN ", 2},  {"ORANGE", 12}, {"BROWN ", 6}};

constexpr const char* kCombinations[kPatterns + 1] = {
    "",
    "  BLUE +     +        GIVES ",
    "       + RED +        GIVES ",
    "       +     + YELLOW GIVES ",
    "  BLUE + RED +        GIVES ",
    "  BLUE +     + YELLOW GIVES ",
    "       + RED + YELLOW GIVES ",
    "  BLUE + RED + YELLOW GIVES "};

// The row of output o's bars; rows 8, 10, 12 also carry the input bars of colours 1-3.
constexpr int barRow(int o) { return 6 + 2 * o; }

const char kBlock = '\xDB';

std::uint8_t attributeOf(int foreground, int background) {
    return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                                     (foreground >= 16 ? 0x80 : 0));
}

// Writes the text at (row, column) in the colours straight into the model's cells, as printText
// would leave them. The status panel changes at every pattern step, millions of times a second;
// its texts never reach column 80, so no cursor rule applies.
void paint(int row, int column, std::string_view text, int foreground, int background) {
    console::ScreenModel& model = console::mutableScreen();
    const std::uint8_t attribute = attributeOf(foreground, background);
    console::Cell* cell = &model.at(row, column);
    for (char character : text) *cell++ = {static_cast<std::uint8_t>(character), attribute};
    ++model.version;
}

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

std::string display(long long value) { return console::displayForm(value); }
std::string fiveDecimals(float value) { return console::formatUsing("#.#####", value); }

// The live part of the status screen: the bars and the counters of each pattern step.
struct StatusPanel {
    bool monochromeDisplay = false;
    std::string bars = std::string(20, ' ') + std::string(20, kBlock);
    Shown<bool> inputBar[kColours + 1], targetBar[kOutputs + 1];
    Shown<int> outputBar[kOutputs + 1];
    Shown<std::int32_t> cycle, truth;
    Shown<std::int16_t> trueThis, trueLast;
    Shown<float> average, maximum;
    Shown<Line> line;
    Shown<int> targetName;
    Shown<Line> answerName;

    int onDisplay(int colour) const { return monochromeDisplay && colour == 9 ? 7 : colour; }

    // A bar that is full or empty: width blocks at (row, column), or as many blanks.
    void showOnOffBar(Shown<bool>& shown, bool on, int row, int column, std::size_t width, int colour) {
        if (shown.changesTo(on)) paint(row, column, std::string_view(bars).substr(on ? 20 : 0, width), colour, 0);
    }

    // A transfer value's bar: 20 places, the value rounded to twentieths filled with blocks.
    void showLevelBar(Shown<int>& shown, float value, int row, int column, int colour) {
        const int n = std::clamp(static_cast<int>(std::floor(value * 20.0f + 0.5f)), 0, 20);
        if (shown.changesTo(n)) paint(row, column, std::string_view(bars).substr(n, 20), colour, 0);
    }

    void showBars(const NetworkState& s, int p) {
        for (int o = 1; o <= kOutputs; ++o) {
            const int row = barRow(o);
            const int colour = onDisplay(kColourNames[o].colour);
            if (o <= kColours) showOnOffBar(inputBar[o], s.inputTransfer[o] == 1.0f, row, 9, 19, colour);
            showLevelBar(outputBar[o], s.outputTransfer[o], row, 31, colour);
            showOnOffBar(targetBar[o], s.patternTarget[p][o] == 1.0f, row, 59, 20, colour);
        }
    }

    void showStatus(const NetworkState& s, const StepOutcome& out) {
        if (cycle.changesTo(s.trainingCycle)) paint(18, 20, display(s.trainingCycle), 15, 0);
        const ColourName& answer = kColourNames[out.answer];
        const int answerColour = onDisplay(answer.colour);
        if (out.correct && trueThis.changesTo(out.trueThisCycle)) paint(20, 20, display(out.trueThisCycle), 15, 0);
        if (out.lastCycleShown) {
            if (trueLast.changesTo(out.trueLastCycle)) paint(21, 20, display(out.trueLastCycle), 15, 0);
            if (average.changesTo(out.averageError)) paint(22, 21, fiveDecimals(out.averageError), 15, 0);
            if (maximum.changesTo(out.maximumError)) paint(23, 21, fiveDecimals(out.maximumError), 15, 0);
        }
        if (s.truthCycle != 0 && truth.changesTo(s.truthCycle)) paint(24, 20, display(s.truthCycle), 15, 0);
        const int lineColour = out.correct ? answerColour : 15;
        if (line.changesTo({out.pattern, out.answer, lineColour})) {
            paint(22, 32, kCombinations[out.pattern], lineColour, 0);
            paint(22, 60, answer.name, lineColour, 0);
        }
        if (targetName.changesTo(out.pattern)) {
            const ColourName& target = kColourNames[out.pattern];
            paint(22, 70, target.name, target.colour, 0);
            paint(17, 21, target.name, target.colour, 0);
        }
        if (answerName.changesTo({0, out.answer, answerColour})) paint(19, 21, answer.name, answerColour, 0);
        // Leave cursor and colours where drawing all of the panel would have left them.
        console::setColour(answerColour, 0);
        console::locate(19, 27);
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
    console::printAt(13, 1, "\xC6" + std::string(6, '\xCD') + "\xCF" + std::string(20, '\xCD') + "\xB5");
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
    const char* outputLabels[kOutputs] = {"BLUE", "RED", "YELLOW", "VIOLET", "GREEN", "ORANGE", "BROWN"};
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

// Holds a run to at most `pace` pattern steps a second. The wait for the next step's moment
// blocks on the keyboard, so a key ends it at once.
class Pacer {
public:
    explicit Pacer(int pace) : period_(pace > 0 ? 1.0 / pace : 0.0) {}

    // A step begins: its successor is due one period later. A run that fell behind (a pause, a
    // slow save, the clock passing midnight) starts its schedule again instead of catching up.
    void stepBegins() {
        if (period_ == 0.0) return;
        const double now = console::preciseTimer();
        if (steps_ == 0 || now > dueAt(steps_) + period_ || now < dueAt(steps_) - period_) {
            origin_ = now;
            steps_ = 0;
        }
        ++steps_;
    }

    bool paced() const { return period_ != 0.0; }

    // The key read after a step, waiting for it until the next step is due.
    std::string keyBeforeNextStep() const {
        for (;;) {
            std::string key = console::readKey();
            if (!key.empty() || period_ == 0.0) return key;
            const double wait = dueAt(steps_) - console::preciseTimer();
            if (wait <= 0.0 || wait > 2 * period_) return key;  // due, or the clock went back
            console::idleFor(wait);
        }
    }

private:
    double dueAt(long step) const { return origin_ + static_cast<double>(step) * period_; }

    double period_;
    double origin_ = 0.0;
    long steps_ = 0;
};

// Waits for the key that ends a pause: "" when it is "P"/"p" (training goes on), else the key.
std::string pause() {
    for (;;) {
        std::string key = console::readKey();
        if (key.empty()) {
            console::idle();
            continue;
        }
        return key == "P" || key == "p" ? std::string() : key;
    }
}

// One pattern step with its screen and its key; returns the key that stops the run, or "".
std::string trainPattern(NetworkState& s, StatusPanel& panel, Pacer& pacer) {
    console::onError(kWeightSizeFailure);
    pacer.stepBegins();
    const StepOutcome out = trainPatternStep(s);
    panel.showBars(s, out.pattern);
    panel.showStatus(s, out);
    if (out.truthReached) {
        console::onError(kUnexpectedCondition);
        saveTruthWeights(s);
    }
    if (historyDue(s)) appendHistoryRecord(s);
    std::string key = pacer.keyBeforeNextStep();
    while (key == "P" || key == "p") {
        key = pause();
        // A short pause must not bring the next step forward.
        if (key.empty() && pacer.paced()) key = pacer.keyBeforeNextStep();
    }
    return key;
}

// The run from its first pattern step to the save at its stop; true when it stopped because the
// cycle counter is at the end of its range.
bool trainUntilStopped(NetworkState& s, bool monochromeDisplay, int pace) {
    openHistoryFiles();
    StatusPanel panel;
    panel.monochromeDisplay = monochromeDisplay;
    Pacer pacer(pace);
    bool lastCycleReached = false;
    for (;;) {
        if (!advancePattern(s)) {
            lastCycleReached = true;
            break;
        }
        if (!trainPattern(s, panel, pacer).empty()) break;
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

void runTraining(NetworkState& s, bool monochromeDisplay, int pace) {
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
