/*
 * Saves the network's weights to a numbered file, or replaces them from a file, the standard set
 * or random values. The three replacing actions share one order: change the weights in memory, let
 * restartTraining rewrite the files, then let forgetTraining reset the counters in memory. Esc at
 * a file prompt returns before any file is touched.
 */
#include "demo/screens/weight_screens.h"

#include "console/console.h"
#include "demo/engine/data_files.h"
#include "demo/engine/data_files_lock.h"
#include "demo/screens/frame.h"

#include <string>

namespace demo {
namespace {

const std::string kEsc(1, '\x1B');

// Polls until a key arrives.
std::string nextKey() {
    for (;;) {
        std::string key = console::readKey();
        if (!key.empty()) return key;
        console::idle();
    }
}

// The size test comes first, so an empty key never reaches key[0] and longer key strings are
// refused. Saving passes '1' and so refuses "0", which loading accepts.
bool isDigitKey(const std::string& key, char lowest) {
    return key.size() == 1 && key[0] >= lowest && key[0] <= '9';
}

void showWaitingMessage() {
    drawMessageBox();
    console::setColour(31, 1);
    console::printAt(13, 35, "PLEASE WAIT...");
    console::setColour(15, 1);
}

// The working set has been replaced: WEIGHTS, STATUS and the history start again.
void restartTraining(NetworkState& state) {
    // Each handler is armed before the step it answers for: first taking the lock, then the
    // writes. The named local keeps the lock until the function returns, so it covers both the
    // save and the emptying of the history.
    console::onError(kDataFilesHeld);
    const filelib::FileLock held = holdDataFiles();
    console::onError(kUnexpectedCondition);
    resetCountersAndWriteWeights(state);
    emptyHistoryFiles();
}

// Needed beside restartTraining, which writes zero counters to STATUS without setting these fields
// in memory.
void forgetTraining(NetworkState& state) {
    clearWeightChanges(state);
    state.currentPattern = 0;
    state.trainingCycle = 0;
    state.awaitingTraining = true;
}

void reportNotSaved(int fileNumber) {
    console::setColour(15, 1);
    console::printAt(13, 23,
                     "     FILE" + console::displayForm(static_cast<long long>(fileNumber)));
    console::printText("HASN'T BEEN SAVED YET ", console::Ending::LineEnd);
    waitForKey();
}

}  // namespace

void saveWeightsFile(const NetworkState& state) {
    std::string key;
    do {
        console::clearScreen();
        drawTitleLines();
        drawMessageBox();
        console::printAt(13, 30, "SAVE WHICH FILE (1 - 9)?");
        key = nextKey();
        if (key == kEsc) return;
    } while (!isDigitKey(key, '1'));
    showWaitingMessage();
    writeWeightsFile("WEIGHTS" + key, state);
    console::locate(13, 26);
    console::printText("     FILE " + key + " HAS BEEN SAVED   ", console::Ending::LineEnd);
    waitForKey();
}

void loadWeightsFile(NetworkState& state) {
    std::string key;
    do {
        console::setColour(15, 0);
        clearWorkArea();
        drawMessageBox();
        console::printAt(13, 30, "LOAD WHICH FILE (0 - 9)?");
        key = nextKey();
        if (key == kEsc) return;
    } while (!isDigitKey(key, '0'));
    showWaitingMessage();
    // The loop above let only a single digit through, so the subtraction gives 0 to 9: key "7"
    // becomes 7.
    const int weightsFileNumber = key[0] - '0';
    try {
        console::onError(kWeightsNotSaved);
        readWeightsFile("WEIGHTS" + key, state);
    } catch (const console::Failure&) {
        // Returning here skips restartTraining, so a file that can't be read leaves STATUS,
        // WEIGHTS and the history as they were.
        reportNotSaved(weightsFileNumber);
        return;
    }
    restartTraining(state);
    forgetTraining(state);
    drawMessageBox();
    console::printAt(
        12, 26,
        " TRAINED WEIGHTS FILE" + console::displayForm(static_cast<long long>(weightsFileNumber)));
    console::printText("LOADED", console::Ending::LineEnd);
    console::printAt(14, 26, "   AND GRAPHICS FILES CLEARED");
    waitForKey();
}

void loadStandardWeights(NetworkState& state) {
    console::setColour(15, 0);
    clearWorkArea();
    showWaitingMessage();
    setStandardWeights(state);
    restartTraining(state);
    forgetTraining(state);
    drawMessageBox();
    console::printAt(12, 27, "STANDARD WEIGHTS LOADED AND");
    console::printAt(14, 27, "  GRAPHICS FILES CLEARED");
    waitForKey();
}

void randomizeAndReset(NetworkState& state) {
    console::setColour(15, 0);
    clearWorkArea();
    showWaitingMessage();
    randomizeWeights(state);
    restartTraining(state);
    forgetTraining(state);
    drawMessageBox();
    console::printAt(12, 30, "WEIGHTS RANDOMIZED AND");
    console::printAt(14, 30, "GRAPHICS FILES CLEARED");
    waitForKey();
}

}  // namespace demo
