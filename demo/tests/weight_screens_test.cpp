/*
 * Drives the menu entries that save, load and replace the weights, and checks the message on the
 * screen together with the files. Tests that must change nothing compare the whole folder before
 * and after. restart stands for leaving the program and starting it again: the console is fresh,
 * but the files stay and carry the training over.
 */
#include "demo/engine/data_files.h"

#include "demo_fixture.h"

#include <map>

namespace demo::testing {
namespace {

using WeightScreens = DemoTest;

// Maps each file name to its text, so one comparison finds files changed, added or removed.
std::map<std::string, std::string> folderContents() {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        contents[entry.path().filename().string()] = fileText(entry.path().string());
    return contents;
}

void restart() {
    headless::reset();
    headless::setIdleLimit(5.0);
}

TEST_F(WeightScreens, SaveAndLoadFileThree) {
    type("v8k2");
    // Five steps stop short of the first full cycle, so no truth-cycle message comes between the q
    // and the 6.
    keyAfterSteps("q", 5);
    type("63");  // save as file 3
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(cellsAt(13, 26, 29), "     FILE 3 HAS BEEN SAVED   ");
    const std::string trained = fileText("WEIGHTS");
    EXPECT_EQ(fileText("WEIGHTS3"), trained);

    restart();
    // Randomising first makes WEIGHTS differ from file 3, so that finding the trained text there
    // again proves the load.
    type("vk9k73");  // randomise, then load file 3
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(cellsAt(12, 26, 30), " TRAINED WEIGHTS FILE 3 LOADED");
    EXPECT_EQ(cellsAt(14, 26, 29), "   AND GRAPHICS FILES CLEARED");
    EXPECT_EQ(fileText("WEIGHTS"), trained);
    EXPECT_EQ(fileText("STATUS"), "0,0,0,0,0,0,0,0,0\r\n");
    for (const char* name : kHistoryFiles) EXPECT_EQ(fileText(name), "") << name;

    // The loaded set is the one the test screen now uses, with no last change to take off.
    restart();
    type("v73k3");
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(cellsAt(7, 34, 8), "SCORE = ");
}

TEST_F(WeightScreens, TheSavePromptTakesOnlyOneToNine) {
    type("v6");
    type("0");  // file 0 is written only at the truth cycle: the prompt comes again
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(cellsAt(13, 30, 24), "SAVE WHICH FILE (1 - 9)?");
    EXPECT_FALSE(exists("WEIGHTS0"));
}

TEST_F(WeightScreens, LoadingAFileNeverSavedChangesNothing) {
    type("v");
    EXPECT_FALSE(runProgram());
    // Taken after a first start, so that files made at start-up do not count as changes.
    const auto before = folderContents();
    for (const char* digit : {"5", "0"}) {
        SCOPED_TRACE(digit);
        restart();
        type("v7");
        type(digit);
        EXPECT_FALSE(runProgram());
        EXPECT_EQ(cellsAt(13, 23, 34),
                  std::string("     FILE ") + digit + " HASN'T BEEN SAVED YET ");
        EXPECT_EQ(background(13, 30), 1);
        EXPECT_EQ(folderContents(), before);
    }
}

TEST_F(WeightScreens, EscLeavesBothPrompts) {
    type("v");
    EXPECT_FALSE(runProgram());
    const auto before = folderContents();
    restart();
    type("v6\x1b");
    EXPECT_FALSE(runProgram());
    EXPECT_TRUE(mainMenuShown());
    restart();
    type("v7x\x1b");  // an unknown key shows the prompt again; Esc leaves it
    EXPECT_FALSE(runProgram());
    EXPECT_TRUE(mainMenuShown());
    EXPECT_EQ(folderContents(), before);
}

TEST_F(WeightScreens, StandardAndRandomWeightsRestartTheTraining) {
    type("v8k2");
    keyAfterSteps("q", 12);
    // Twelve steps pass the truth cycle, so the k leaves its message before the 8.
    type("k8");
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(cellsAt(12, 27, 27), "STANDARD WEIGHTS LOADED AND");
    EXPECT_EQ(cellsAt(14, 27, 24), "  GRAPHICS FILES CLEARED");
    const std::vector<std::string> lines = fileLines("WEIGHTS");
    ASSERT_EQ(lines.size(), 62u);
    EXPECT_EQ(lines[0], "-.2792767");
    // The expected text goes through writtenForm, because the file holds the number as that
    // function rounds it.
    EXPECT_EQ(lines[20], console::writtenForm(5.8008947f));
    EXPECT_EQ(fileText("STATUS"), "0,0,0,0,0,0,0,0,0\r\n");
    for (const char* name : kHistoryFiles) EXPECT_EQ(fileText(name), "") << name;

    restart();
    type("vk9");
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(cellsAt(12, 30, 22), "WEIGHTS RANDOMIZED AND");
    EXPECT_EQ(cellsAt(14, 30, 22), "GRAPHICS FILES CLEARED");
    EXPECT_NE(fileLines("WEIGHTS"), lines);
    // Straight after a replacement the numerical analysis is refused again.
    restart();
    // One training step comes first, so it is the 9 that takes the analysis away again, not a lack
    // of training.
    type("v2");
    keyAfterSteps("q", 1);
    type("9k4");
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(cellsAt(12, 22, 39), "NUMERICAL ANALYSIS IS UNAVAILABLE UNTIL");
}

}  // namespace
}  // namespace demo::testing
