/*
 * Shows a title screen, draws the environment's frame and hands over to the program center.
 * runStart picks the title by the video equipment: the credits box, which waits for a key, or the
 * logo. Both paths then share one wait and one frame. A handover that fails comes back as an
 * exception, which ends in a message and a failure status.
 */
#include "launcher/launcher.h"

#include "console/console.h"
#include "screenlib/box_characters.h"
#include "screenlib/boxes.h"
#include "screenlib/frame.h"
#include "screenlib/logo.h"
#include "screenlib/waits.h"

#include <cstdio>
#include <cstdlib>

namespace launcher {

namespace {

// The maker, a made-up firm, and its contact: rows 11, 13, 15 and 17 of the credits box.
constexpr const char* kMakerLines[] = {"NOWHERE NEURAL WORKS COMPANY", "12 Figment Lane",
                                       "Fablewood, Nowhereland", "(555) 555-0142"};
// Start columns, matched by index to the lines above.
constexpr int kMakerColumns[] = {26, 33, 28, 34};

constexpr unsigned kMonochromeVideoBits = 0x30;

// The credits box: rows 5-19, columns 12-69.
constexpr int kCreditsTop = 5;
constexpr int kCreditsBottom = 19;
constexpr int kCreditsLeft = 12;
constexpr int kCreditsWidth = 58;

}  // namespace

void EnvironmentCreditsScreen() {
    console::setScreenMode(0);
    console::setColour(15, 0, 0);
    console::clearScreen();
    console::setColour(15, 4, 0);
    // Blank cells paint the red area first; the frame and the texts are then laid over it.
    for (int row = kCreditsTop; row <= kCreditsBottom; ++row) {
        console::locate(row, kCreditsLeft);
        console::printText(environment::box::cells(kCreditsWidth, ' '), console::Ending::LineEnd);
    }
    environment::drawDoubleFrame(kCreditsTop, kCreditsLeft, kCreditsBottom, kCreditsWidth);
    console::locate(7, 16);
    console::printText(environment::kEnvironmentTitle, console::Ending::LineEnd);
    console::locate(9, 34);
    console::printText("is a product of", console::Ending::LineEnd);
    for (int k = 0; k < 4; ++k) {
        console::locate(11 + 2 * k, kMakerColumns[k]);
        console::printText(kMakerLines[k], console::Ending::LineEnd);
    }
    console::locate(23, 1);
    // Must come before waitKey, or a key typed ahead would dismiss the box unseen.
    environment::discardWaitingKeys();
    console::waitKey();
    console::setColour(15, 0, 0);
    console::clearScreen();
}

int runStart() {
    console::clearScreen();
    bool monochrome = console::equipmentVideoBits() == kMonochromeVideoBits;
    // Taken before either title, so time spent waiting for a key counts towards the three seconds.
    const double splashStart = environment::clockSecond();
    if (monochrome)
        EnvironmentCreditsScreen();
    else
        environment::drawLogo();
    // A key typed during the logo is left for center.
    environment::idleUntil(splashStart, kSplashSeconds);
    environment::drawMenuFrame();
    console::locate(24, 1);
    try {
        console::runProgram("center");
    } catch (const console::Failure& failure) {
        // The terminal is restored first, so that the message is not lost with the drawn screen.
        console::finish();
        std::fprintf(stderr, "START: the menu program center cannot be started: %s\n",
                     failure.what());
    }
    return EXIT_FAILURE;
}

}  // namespace launcher
