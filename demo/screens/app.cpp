#include "demo/screens/app.h"

#include "console/console.h"
#include "demo/engine/data_files.h"
#include "demo/engine/data_files_lock.h"
#include "demo/engine/history_repair.h"
#include "demo/engine/network.h"
#include "demo/screens/analysis/analysis_screens.h"
#include "demo/screens/frame.h"
#include "demo/screens/passive/passive_screens.h"
#include "demo/screens/test_screen.h"
#include "demo/screens/training_screen.h"
#include "demo/screens/weight_screens.h"

namespace demo {
namespace {

// The one record of a run of the program.
struct Demonstration {
    NetworkState state;
    bool monochromeDisplay = false;
    double pace = 0;
    filelib::FileLock dataFiles;  // held from the start-up's reading to the end of its repair
};

// Where the program goes on. Each place returns the next, so no visit grows the call stack.
enum class Place { StartUp, AfterFileReading, MainMenu, Failure, Exit, End };

// Bits 4 and 5 of the equipment word give the initial video mode, and both set means monochrome.
// Comparing with the full mask matters: 0x20 alone, a colour mode, must give false.
bool monochromeFromEquipment() { return (console::equipmentVideoBits() & 0x30) == 0x30; }

Place startUp(Demonstration& app) {
    console::setColour(0, 0);
    console::clearScreen();
    loadPatternTable(app.state);
    // Another ORVALE2 at work on the files: nothing is read, repaired or moved aside.
    console::onError(kDataFilesHeld);
    app.dataFiles = holdDataFiles();
    console::onError(kStartupRebuild);
    completeInterruptedSave();
    checkDataFiles();
    readStatusAndWeights(app.state);
    cutHistoryToCounters(app.state);
    return Place::AfterFileReading;
}

Place afterFileReading(Demonstration& app) {
    app.dataFiles = filelib::FileLock{};
    app.state.awaitingTraining = true;
    // The files are read: a failure from here on must not rebuild them.
    console::onError(kUnexpectedCondition);
    if (!app.monochromeDisplay) LogoScreen();
    VersionScreen();
    return Place::MainMenu;
}

void drawMainMenu() {
    console::setScreenMode(0);
    drawTitleLines();
    console::setColour(15, 1);
    clearWorkArea();
    drawMainFrame();
    drawFrameDivider(9);
    drawColumnDivider(9, 23, 40);
    console::printAt(7, 26, "MAIN MENU - PRESS INDICATED KEY");
    console::printAt(12, 8, "[1]  GETTING STARTED");
    console::printAt(14, 8, "[2]  TRAIN NETWORK");
    console::printAt(16, 8, "[3]  TEST NETWORK");
    console::printAt(18, 8, "[4]  NUMERICAL ANALYSIS");
    console::printAt(20, 8, "[5]  GRAPHICAL ANALYSIS");
    console::printAt(12, 47, "[6]  SAVE TRAINED WEIGHTS");
    console::printAt(14, 47, "[7]  LOAD TRAINED WEIGHTS");
    console::printAt(16, 47, "[8]  LOAD STANDARD WEIGHTS");
    console::printAt(18, 47, "[9]  RANDOMIZE WEIGHTS");
    console::printAt(20, 47, "[X]  EXIT PROGRAM");
}

// Polls until a key of the menu arrives; every other key is ignored.
char menuKey() {
    for (;;) {
        const std::string key = console::readKey();
        // Keys that arrive as more than one character fail the size test and are dropped.
        if (key.size() == 1 && ((key[0] >= '1' && key[0] <= '9') || key[0] == 'X' || key[0] == 'x'))
            return key[0];
        // Idles only when nothing was waiting, so queued keys are worked through without delay.
        if (key.empty()) console::idle();
    }
}

Place mainMenu(Demonstration& app) {
    // Armed again on each visit, because a menu item may have left another handler in force.
    console::onError(kUnexpectedCondition);
    drawMainMenu();
    // Drops keys typed during the previous screen, which could otherwise choose an item unseen.
    flushKeys();
    NetworkState& state = app.state;
    switch (menuKey()) {
    case '1':
        IntroductionScreen();
        WhoCaresScreen();
        UsingThisProgramScreen();
        LearningTheAlgorithmScreen();
        break;
    case '2': runTraining(state, app.monochromeDisplay, app.pace); break;
    case '3': runTest(state); break;
    case '4':
        console::onError(kWeightSizeFailure);
        if (state.awaitingTraining)
            showMessageBox({12, 22, "NUMERICAL ANALYSIS IS UNAVAILABLE UNTIL"},
                           {14, 22, "NETWORK TRAINED ON AT LEAST ONE PATTERN"});
        else
            NumericalAnalysisMenu(state);
        break;
    case '5':
        console::onError(kUnexpectedCondition);
        // With 4 cycles the box appears; from 5 on the graphs open.
        if (state.trainingCycle < 5)
            showMessageBox({12, 23, "GRAPHICAL FUNCTIONS UNAVAILABLE UNTIL"},
                           {14, 23, " AFTER AT LEAST FIVE TRAINING CYCLES"});
        else
            GraphMenu(state);
        break;
    case '6': saveWeightsFile(state); break;
    case '7': loadWeightsFile(state); break;
    case '8': loadStandardWeights(state); break;
    case '9': randomizeAndReset(state); break;
    default: return Place::Exit;
    }
    return Place::MainMenu;
}

// Runs the handler armed when a failure arose; returns where the program goes on.
Place handleFailure(Demonstration& app, int handler) {
    // Only the start-up's repair goes on with the files it holds; every other way leads to the
    // menu.
    if (handler != kStartupRebuild) app.dataFiles = filelib::FileLock{};
    switch (handler) {
    case kStartupRebuild:
        console::onError(kUnexpectedCondition);
        rebuildDataFiles(app.state);
        return Place::AfterFileReading;
    case kWeightSizeFailure: reportWeightSizeFailure(); break;
    case kAdapterAbsent: reportAdapterAbsent(); break;
    case kDataFilesHeld: reportDataFilesHeld(); break;
    default: reportUnexpectedCondition(); break;
    }
    return Place::MainMenu;
}

void leave(const Demonstration& app) {
    CreditsScreen();
    if (!app.monochromeDisplay) LogoScreen();
    console::clearScreen();
}

// The network of the run in progress, for runningNetwork.
const NetworkState* running = nullptr;

}  // namespace

const NetworkState* runningNetwork() { return running; }

void runDemonstration(const DemonstrationOptions& options) {
    Demonstration app;
    running = &app.state;
    app.pace = options.pace;
    app.state.randomSeed = options.randomSeed;
    // The adapter is read first, so that the paths that skip the rest of start-up know it too.
    app.monochromeDisplay = monochromeFromEquipment();
    Place next = Place::StartUp;
    int failedUnder = kNoHandler;
    while (next != Place::End) {
        try {
            switch (next) {
            case Place::StartUp: next = startUp(app); break;
            case Place::AfterFileReading: next = afterFileReading(app); break;
            case Place::MainMenu: next = mainMenu(app); break;
            case Place::Failure: next = handleFailure(app, failedUnder); break;
            case Place::Exit:
                leave(app);
                next = Place::End;
                break;
            case Place::End: break;
            }
        } catch (const console::Failure&) {
            failedUnder = console::armedHandler();
            if (failedUnder == kNoHandler) throw;
            next = Place::Failure;
        }
    }
    running = nullptr;
}

}  // namespace demo
