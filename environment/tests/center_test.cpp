/*
 * Plays keys into the menu bar on a headless console and checks the highlighted entry, the status
 * line in row 24, the work area and the choice returned. Tests that look at the menu midway let
 * the keys run out, which ends runCenterMenu with ScriptEnded and leaves the screen to be read;
 * tests of a choice give keys up to the final Enter and compare the result. Whether a program
 * exists is answered by a function passed in, so no test depends on real program files.
 */
#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "environment/center/center_menu.h"
#include "screenlib/boxes.h"
#include "screenlib/frame.h"
#include "testkit/headless_test.h"
#include "testkit/screen.h"

#include <gtest/gtest.h>

namespace {

using namespace environment;
namespace headless = console::headless;

// An extended key is a zero followed by a letter. The length 2 keeps the zero from ending the
// string.
const std::string kLeft("\0K", 2), kRight("\0M", 2), kHome("\0G", 2), kEnd("\0O", 2);

bool everyProgramExists(const std::string&) { return true; }

// Runs the menu on the keys until the script ends; the screen is then left as the keys made it.
void runUntilScriptEnds(const std::string& keys,
                        bool (*exists)(const std::string&) = everyProgramExists) {
    // Any choice that makes the menu return fails here, as then nothing is thrown. The keys are
    // printed to tell the cases apart.
    headless::pushKeys(keys);
    EXPECT_THROW(runCenterMenu(exists), headless::ScriptEnded) << keys;
}

// Looks for foreground 15 on background 0 at one cell of each entry. The result is -1 when no
// entry has it, as with a closed menu; a second match fails the test.
int highlightedEntry() {
    int found = -1;
    for (int k = 0; k < kMenuEntryCount; ++k) {
        const console::Cell cell = console::screen().at(2, kMenuEntries[k].column + 1);
        if (console::backgroundOf(cell.attribute) == 0 &&
            console::foregroundOf(cell.attribute) == 15) {
            EXPECT_EQ(found, -1) << "two entries highlighted";
            found = k;
        }
    }
    return found;
}

class Center : public testkit::HeadlessTest {
protected:
    Center() : HeadlessTest(60) {}
};

TEST_F(Center, DrawsTheFrameWhenStartedAlone) {
    runUntilScriptEnds("");
    EXPECT_EQ(console::screen().at(2, 1).attribute, 0x00);  // black ends of the menu bar
    EXPECT_EQ(console::screen().at(2, 4).attribute, 0x70);
    // The mask keeps the background bits only, so the check holds whatever the foreground is.
    EXPECT_EQ(console::screen().at(10, 40).attribute & 0x70, 0x30);  // cyan work area
    EXPECT_EQ(highlightedEntry(), -1);
    // The text has to be taken before the reset, since drawMenuFrame then draws on the same
    // console.
    const std::string shown = testkit::screenText();
    headless::reset();
    environment::drawMenuFrame();
    EXPECT_EQ(shown, testkit::screenText());  // the frame START draws
}

TEST_F(Center, KeepsTheFrameAnotherProgramLeftAndBlanksItsWorkArea) {
    environment::drawMenuFrame();
    // Row 25 lies outside the work area, so what an earlier program wrote there must survive the
    // menu's start.
    console::printAt(25, 2, "a notice of its own");
    // A name box left standing by Esc, its typed name in it.
    environment::drawBox(65);
    console::printAt(13, 12, "Enter name of trained network file to be used: COL");
    runUntilScriptEnds(" ");
    EXPECT_EQ(headless::textAt(25, 2, 19), "a notice of its own");
    // Whole rows are compared, so the box's edges, its prompt and the typed name all have to be
    // gone.
    for (int row = 4; row <= 22; ++row) {
        EXPECT_EQ(headless::rowText(row), std::string(80, ' ')) << row;
        EXPECT_EQ(console::screen().at(row, 40).attribute & 0x70, 0x30) << row;
    }
    EXPECT_EQ(highlightedEntry(), 0);
}

TEST_F(Center, AKeyTypedBeforeItStartedCounts) {
    environment::drawMenuFrame();
    // The space is typed before the menu runs and the script is empty, so the highlight can only
    // come from this key.
    headless::typeAhead(" ");
    runUntilScriptEnds("");
    EXPECT_EQ(highlightedEntry(), 0);
}

// Entries 0 to 4 are Create, Train, Use, Quit and Help. Left from 0 goes round to 4 and Right from
// 4 back to 0. A letter jumps to its entry in either case, and one that starts no entry leaves the
// highlight alone.
TEST_F(Center, MovesAlongTheMenuBar) {
    const struct {
        std::string keys;
        int highlighted;
        // Null where the case leaves the status line unchecked.
        const char* status;
    } cases[] = {
        {"", -1, "<< PRESS SPACEBAR TO ACCESS MENU >>"},
        {"x\r" + kRight, -1,
         "<< PRESS SPACEBAR TO ACCESS MENU >>"},  // closed: other keys do nothing
        {" ", 0, "<< Make a new network file from a worksheet's TRAINDATA range >>"},
        {" " + kRight, 1, "<< Train a network file on the records it holds >>"},
        {" " + kRight + kRight + kRight, 3, "<< Leave the environment >>"},
        {" " + kLeft, 4, "<< How to use the environment >>"},
        {" " + kLeft + kRight, 0, nullptr},
        {" " + kEnd + kHome, 0, nullptr},
        {" u", 2, "<< Run a trained network over a worksheet's TESTDATA range >>"},
        {" Q", 3, nullptr},
        {" h", 4, nullptr},
        {" t" + kRight, 2, nullptr},
        {" z", 0, nullptr},
        {" u\x1b", -1, "<< PRESS SPACEBAR TO ACCESS MENU >>"},
        {" u\x1b ", 2, nullptr},  // opens again where it was
    };
    for (const auto& c : cases) {
        // The menu keeps a frame it finds on the screen, so without this a case would start from
        // what the one before left.
        SetUp();
        runUntilScriptEnds(c.keys);
        EXPECT_EQ(highlightedEntry(), c.highlighted) << c.keys;
        if (c.status) {
            const std::string status = headless::rowText(24);
            EXPECT_NE(status.find(c.status), std::string::npos) << c.keys << ": " << status;
        }
    }
}

// A letter only moves the highlight, so every script needs Enter to choose. Help is the entry that
// does not end the menu: the last script goes on from it to Quit.
TEST_F(Center, EnterChoosesTheEntry) {
    const struct {
        std::string keys;
        CenterChoice choice;
    } cases[] = {
        {" \r", CenterChoice::CreateNetwork},  {" " + kRight + "\r", CenterChoice::TrainNetwork},
        {" u\r", CenterChoice::UseNetwork},    {" q\r", CenterChoice::Quit},
        {" h\rx\x1b q\r", CenterChoice::Quit},  // help, a key back to the menu, Esc, open again
    };
    for (const auto& c : cases) {
        SetUp();
        headless::pushKeys(c.keys);
        EXPECT_EQ(runCenterMenu(everyProgramExists), c.choice) << c.keys;
    }
    EXPECT_EQ(programFor(CenterChoice::CreateNetwork), "create");
    EXPECT_EQ(programFor(CenterChoice::TrainNetwork), "train");
    EXPECT_EQ(programFor(CenterChoice::UseNetwork), "use");
}

TEST_F(Center, HelpShowsItsTextUntilAKey) {
    runUntilScriptEnds(" h\r");
    // Rows 4 to 22 are 19 rows, so the picture needs 19 lines, the blank ones included. A change
    // to the help text has to be made here too.
    EXPECT_EQ(testkit::screenRows(4, 22), testkit::drawn(R"(

   THE ORVALE NEURAL NETWORK APPLICATION ENVIRONMENT

   SPACEBAR opens the menu bar; LEFT and RIGHT or an entry's first letter
   move along it, ENTER starts the entry, ESC closes the menu.

   Create Network File  reads the TRAINDATA range of a worksheet (one record
                        per row: the input fields, then the output fields)
                        and makes a new, untrained network file NAME.NET.
   Train Network        teaches a network file its records until the error
                        falls to the target you set, or until you press a key.
   Use Network          runs a trained network over the TESTDATA range of a
                        worksheet; the answers go into its RESULTS range,
                        saved as the new worksheet RESULTS.WKS.
   Quit                 leaves the environment.


   Press any key to return to the menu.

)"));
    SetUp();
    // The extra key only closes the help: its text is gone, but the menu is still open with Help
    // highlighted.
    runUntilScriptEnds(" h\rx");
    EXPECT_EQ(headless::rowText(5), std::string(80, ' '));
    EXPECT_EQ(highlightedEntry(), 4);
}

TEST_F(Center, AMissingProgramGetsAMessageAndTheMenuGoesOn) {
    runUntilScriptEnds(" t\r", [](const std::string&) { return false; });
    EXPECT_NE(headless::rowText(13).find("TRAIN program not found."), std::string::npos)
        << headless::rowText(13);
    SetUp();
    // The "x" dismisses the message, and "q" then works without another space because the menu has
    // stayed open.
    headless::pushKeys(" t\rxq\r");
    // The function is asked for "train" in lower case, though the message shows the name in
    // capitals.
    EXPECT_EQ(runCenterMenu([](const std::string& name) { return name != "train"; }),
              CenterChoice::Quit);
}

}  // namespace
