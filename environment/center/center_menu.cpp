#include "environment/center/center_menu.h"

#include "console/console.h"
#include "screenlib/boxes.h"
#include "screenlib/frame.h"

#include <cctype>
#include <optional>

namespace environment {
namespace {

constexpr int kHelpEntry = 4;

constexpr std::string_view kEntryStatus[kMenuEntryCount] = {
    "Make a new network file from a worksheet's TRAINDATA range",
    "Train a network file on the records it holds",
    "Run a trained network over a worksheet's TESTDATA range",
    "Leave the environment",
    "How to use the environment",
};

const std::vector<std::string_view> kHelpLines = {
    "THE ORVALE NEURAL NETWORK APPLICATION ENVIRONMENT",
    "",
    "SPACEBAR opens the menu bar; LEFT and RIGHT or an entry's first letter",
    "move along it, ENTER starts the entry, ESC closes the menu.",
    "",
    "Create Network File  reads the TRAINDATA range of a worksheet (one record",
    "                     per row: the input fields, then the output fields)",
    "                     and makes a new, untrained network file NAME.NET.",
    "Train Network        teaches a network file its records until the error",
    "                     falls to the target you set, or until you press a key.",
    "Use Network          runs a trained network over the TESTDATA range of a",
    "                     worksheet; the answers go into its RESULTS range,",
    "                     saved as the new worksheet RESULTS.WKS.",
    "Quit                 leaves the environment.",
};

void openMenu(int selected) {
    for (int k = 0; k < kMenuEntryCount; ++k) drawMenuEntry(k, k == selected);
    showStatus(std::string("<< ") + std::string(kEntryStatus[selected]) + " >>");
}

void closeMenu() {
    for (int k = 0; k < kMenuEntryCount; ++k) drawMenuEntry(k, false);
    showSpacebarStatus();
}

// The entry whose text (past the blank of " Help ") starts with the letter, or -1.
int entryForLetter(char letter) {
    for (int k = 0; k < kMenuEntryCount; ++k) {
        std::string_view text = kMenuEntries[k].text;
        const std::size_t first = text.find_first_not_of(' ');
        if (std::toupper(static_cast<unsigned char>(text[first])) ==
            std::toupper(static_cast<unsigned char>(letter)))
            return k;
    }
    return -1;
}

// The entry a key moves the open menu's highlight to from selected: LEFT, RIGHT, HOME, END or an
// entry's first letter; -1 for any other key.
int entryAfterKey(const std::string& key, int selected) {
    if (key == std::string("\0K", 2)) return (selected + kMenuEntryCount - 1) % kMenuEntryCount;
    if (key == std::string("\0M", 2)) return (selected + 1) % kMenuEntryCount;
    if (key == std::string("\0G", 2)) return 0;
    if (key == std::string("\0O", 2)) return kMenuEntryCount - 1;
    if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0])))
        return entryForLetter(key[0]);
    return -1;
}

// ENTER on the selected entry: its choice when the program it starts is there (or it starts
// none); nullopt after the help text or the message that the program is missing.
std::optional<CenterChoice> chooseEntry(
    int selected, const std::function<bool(const std::string&)>& programExists) {
    if (selected == kHelpEntry) {
        showText(kHelpLines, "Press any key to return to the menu.");
        return std::nullopt;
    }
    const CenterChoice choice = static_cast<CenterChoice>(selected);
    const std::string program = programFor(choice);
    if (program.empty() || programExists(program)) return choice;
    std::string upper = program;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    showMessage(upper + " program not found.");
    return std::nullopt;
}

}  // namespace

std::string programFor(CenterChoice choice) {
    switch (choice) {
    case CenterChoice::CreateNetwork: return "create";
    case CenterChoice::TrainNetwork: return "train";
    case CenterChoice::UseNetwork: return "use";
    case CenterChoice::Quit: break;
    }
    return "";
}

CenterChoice runCenterMenu(const std::function<bool(const std::string&)>& programExists) {
    // Whatever the program before left in the work area (a box after Esc) goes; keys typed
    // before center started are its own, as START leaves a key typed during its logo.
    if (menuFrameIsDrawn())
        clearWorkspace();
    else
        drawMenuFrame();
    closeMenu();
    bool open = false;
    int selected = 0;
    for (;;) {
        const std::string key = console::waitKey();
        if (!open) {
            if (key == " ") {
                open = true;
                openMenu(selected);
            }
            continue;
        }
        const int moveTo = entryAfterKey(key, selected);
        if (moveTo >= 0) {
            selected = moveTo;
            openMenu(selected);
        } else if (key == "\x1b") {
            open = false;
            closeMenu();
        } else if (key == "\r") {
            if (const std::optional<CenterChoice> choice = chooseEntry(selected, programExists))
                return *choice;
            openMenu(selected);
        }
    }
}

int runCenter() {
    for (;;) {
        const CenterChoice choice = runCenterMenu(
            [](const std::string& name) { return !console::findProgram(name).empty(); });
        if (choice == CenterChoice::Quit) {
            console::setColour(7, 0, 0);
            console::clearScreen();
            console::finish();
            return 0;
        }
        try {
            console::runProgram(programFor(choice));
        } catch (const console::Failure& failure) {
            showMessage(failure.what());
        }
    }
}

}  // namespace environment
