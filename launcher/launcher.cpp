#include "launcher/launcher.h"

#include "console/console.h"
#include "demo/screens/passive/passive_screens.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace launcher {

namespace {

// The maker, a made-up firm, and its contact: rows 11, 13, 15 and 17 of the credits box.
constexpr const char* kMakerLines[] = {"NOWHERE NEURAL WORKS COMPANY", "12 Figment Lane",
                                       "Fablewood, Nowhereland", "(555) 555-0142"};
constexpr int kMakerColumns[] = {26, 33, 28, 34};

constexpr unsigned kMonochromeVideoBits = 0x30;
constexpr double kSecondsPerDay = 86400.0;

std::string cells(int count, char code) { return std::string(static_cast<std::size_t>(count), code); }

// Seconds since `start`, also when the clock has passed midnight since (it restarts at 0).
double secondsSince(std::int32_t start) {
    double elapsed = console::timer() - static_cast<double>(start);
    if (elapsed < -1.0) elapsed += kSecondsPerDay;
    return elapsed;
}

}  // namespace

void EnvironmentCreditsScreen() {
    console::setScreenMode(0);
    console::setColour(15, 0, 0);
    console::clearScreen();
    console::setColour(15, 4, 0);
    for (int row = 5; row <= 19; ++row) {
        console::locate(row, 12);
        console::printText(cells(58, ' '), console::Ending::LineEnd);
    }
    console::locate(5, 12);
    console::printText("\xC9" + cells(56, '\xCD') + "\xBB", console::Ending::LineEnd);
    for (int row = 6; row <= 18; ++row) {
        console::locate(row, 12);
        console::printText("\xBA", console::Ending::LineEnd);
        console::locate(row, 69);
        console::printText("\xBA", console::Ending::LineEnd);
    }
    console::locate(19, 12);
    console::printText("\xC8" + cells(56, '\xCD') + "\xBC", console::Ending::LineEnd);
    console::locate(7, 16);
    console::printText(kEnvironmentTitle, console::Ending::LineEnd);
    console::locate(9, 34);
    console::printText("is a product of", console::Ending::LineEnd);
    for (int k = 0; k < 4; ++k) {
        console::locate(11 + 2 * k, kMakerColumns[k]);
        console::printText(kMakerLines[k], console::Ending::LineEnd);
    }
    console::locate(23, 1);
    while (!console::readKey().empty()) {
    }
    console::waitKey();
    console::setColour(15, 0, 0);
    console::clearScreen();
}


int runStart() {
    console::clearScreen();
    bool monochrome = console::equipmentVideoBits() == kMonochromeVideoBits;
    auto splashStart = static_cast<std::int32_t>(console::roundHalfEven(console::timer()));
    if (monochrome) EnvironmentCreditsScreen();
    else demo::LogoScreen(demo::LogoForm::Launcher);
    // A key typed during the logo is left for center.
    while (secondsSince(splashStart) < kSplashSeconds) console::idle();
    MenuFrame();
    console::locate(24, 1);
    try {
        console::runProgram("center");
    } catch (const console::Failure& failure) {
        console::finish();
        std::fprintf(stderr, "START: the menu program center cannot be started: %s\n", failure.what());
    }
    return EXIT_FAILURE;
}

}  // namespace launcher
