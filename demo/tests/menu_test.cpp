/*
 * Plays whole sessions of the program from scripted keys on a headless console and checks what
 * each leaves behind: the text screen, the keys still queued and the data files in the current
 * directory. A test queues its keys, calls runProgram and then looks at the screen; the result is
 * true where the keys lead through the exit and false where they run out first. Data files carry
 * over from one run to the next inside a test, so a second run starts from what the first left or
 * from what writeFile put in its place. Before most further runs the console is reset, the idle
 * limit set again and the keys queued last.
 */
#include "demo_fixture.h"

#include <optional>

namespace demo::testing {
namespace {

using MainMenu = DemoTest;

TEST_F(MainMenu, FirstStartBuildsTheDataFilesAndShowsTheMenu) {
    type("v");  // the version screen's key
    EXPECT_FALSE(runProgram());
    ASSERT_TRUE(mainMenuShown());
    EXPECT_EQ(fileText("STATUS"), "0,0,0,0,0,0,0,0,0\r\n");
    // One line for each weight: 4 inputs times 5 middle neurons plus 6 middle neurons (bias
    // included) times 7 outputs, 20 + 42 = 62.
    EXPECT_EQ(fileLines("WEIGHTS").size(), 62u);
    for (const char* name : {"GRAPHS1", "GRAPHS2", "GRAPHS3", "GRAPHS4", "ERRFUNC", "MAXERR"}) {
        EXPECT_TRUE(exists(name)) << name;
        EXPECT_EQ(fileText(name), "") << name;
    }

    EXPECT_EQ(testkit::screenText(), testkit::drawn(R"(
                           THE ORVALE NEURAL NETWORK

    A DEMONSTRATION OF BACK-PROPAGATION LEARNING           VERSION 2.0

╔══════════════════════════════════════════════════════════════════════════════╗
║                                                                              ║
║                        MAIN MENU - PRESS INDICATED KEY                       ║
║                                                                              ║
╠══════════════════════════════════════╦═══════════════════════════════════════╣
║                                      ║                                       ║
║                                      ║                                       ║
║      [1]  GETTING STARTED            ║      [6]  SAVE TRAINED WEIGHTS        ║
║                                      ║                                       ║
║      [2]  TRAIN NETWORK              ║      [7]  LOAD TRAINED WEIGHTS        ║
║                                      ║                                       ║
║      [3]  TEST NETWORK               ║      [8]  LOAD STANDARD WEIGHTS       ║
║                                      ║                                       ║
║      [4]  NUMERICAL ANALYSIS         ║      [9]  RANDOMIZE WEIGHTS           ║
║                                      ║                                       ║
║      [5]  GRAPHICAL ANALYSIS         ║      [X]  EXIT PROGRAM                ║
║                                      ║                                       ║
║                                      ║                                       ║
╚══════════════════════════════════════╩═══════════════════════════════════════╝


)"));
    // Row 12, column 8 is the bracket of "[1]". Row 15 lies inside the frame and row 24 below it,
    // so the last two checks show that the coloured background ends with the box.
    EXPECT_EQ(foreground(12, 8), 15);
    EXPECT_EQ(background(12, 8), 1);
    EXPECT_EQ(background(15, 30), 1);
    EXPECT_EQ(background(24, 30), 0);
}

TEST_F(MainMenu, UnknownKeysAreIgnored) {
    type("v");
    // The lengths are given because "\0;" starts with a NUL, at which a string built from the bare
    // literal would end. F1 arrives as two characters, NUL and then ';', and both must go as one
    // unknown key.
    type(std::string("0aZq\x1b\r", 6) + std::string("\0;", 2));  // digits, letters, Esc, Enter, F1
    EXPECT_FALSE(runProgram());
    // No key may be left: an ignored key is read and dropped, not left waiting in the queue.
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_TRUE(mainMenuShown());
}

TEST_F(MainMenu, TheGatesRefuseUntilThereIsSomethingToAnalyse) {
    // STATUS records many cycles, but nothing has been trained since start-up.
    type("v");
    // This first run only builds a full set of data files, so that the later runs can replace
    // STATUS alone.
    EXPECT_FALSE(runProgram());
    writeFile("STATUS", "3,40,0,0,0,0,0,0,0\r\n");
    headless::reset();
    headless::setIdleLimit(5.0);
    type("v4");
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(testkit::screenRows(9, 17), testkit::drawn(R"(
                 ╔═════════════════════════════════════════════╗
                 ║                                             ║
                 ║                                             ║
                 ║   NUMERICAL ANALYSIS IS UNAVAILABLE UNTIL   ║
                 ║                                             ║
                 ║   NETWORK TRAINED ON AT LEAST ONE PATTERN   ║
                 ║                                             ║
                 ║                                             ║
                 ╚═════════════════════════════════════════════╝
)"));
    EXPECT_EQ(background(13, 30), 1);

    // The second number of STATUS is the cycle count, and unlike key 4 the graph gate does accept
    // recorded cycles. Four is one short of the limit; the next test opens the gate with five.
    writeFile("STATUS", "0,4,0,0,0,0,0,0,0\r\n");
    headless::reset();
    headless::setIdleLimit(5.0);
    type("v5");
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(testkit::screenRows(9, 17), testkit::drawn(R"(
                 ╔═════════════════════════════════════════════╗
                 ║                                             ║
                 ║                                             ║
                 ║    GRAPHICAL FUNCTIONS UNAVAILABLE UNTIL    ║
                 ║                                             ║
                 ║     AFTER AT LEAST FIVE TRAINING CYCLES     ║
                 ║                                             ║
                 ║                                             ║
                 ╚═════════════════════════════════════════════╝
)"));

    // A key ends the message and the menu comes back.
    headless::reset();
    headless::setIdleLimit(5.0);
    type("v5k");
    EXPECT_FALSE(runProgram());
    EXPECT_TRUE(mainMenuShown());
}

TEST_F(MainMenu, TheGatesOpenAfterOnePatternAndAfterFiveCycles) {
    type("v2");
    // The q comes after a single pattern step and ends the training, so the 4 is pressed with
    // exactly one pattern trained since start-up.
    keyAfterSteps("q", 1);
    type("4");
    EXPECT_FALSE(runProgram());
    EXPECT_NE(cellsAt(12, 22, 39), "NUMERICAL ANALYSIS IS UNAVAILABLE UNTIL");
    // Both checks are needed: a key that was simply ignored would also leave the refusal off the
    // screen, but with the menu still showing.
    EXPECT_FALSE(mainMenuShown());

    writeFile("STATUS", "0,5,0,0,0,0,0,0,0\r\n");
    headless::reset();
    headless::setIdleLimit(5.0);
    type("v5");
    EXPECT_FALSE(runProgram());
    EXPECT_NE(cellsAt(12, 23, 37), "GRAPHICAL FUNCTIONS UNAVAILABLE UNTIL");
    EXPECT_FALSE(mainMenuShown());
}

TEST_F(MainMenu, CountersReadBeforeUnreadableWeightsOpenTheGraphGate) {
    writeFile("STATUS", "3,40,0,0,0,0,0,0,0\r\n");
    // Two numbers where 62 are needed make the read of WEIGHTS fail, after the 40 cycles of STATUS
    // have already been taken into memory. The files are then rebuilt, yet the graph gate goes by
    // the count in memory and opens, although STATUS on disk now says 0.
    writeFile("WEIGHTS", "1\r\n2\r\n");
    for (const char* name : {"GRAPHS1", "GRAPHS2", "GRAPHS3", "GRAPHS4", "ERRFUNC", "MAXERR"})
        writeFile(name, "");
    type("v5");
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(cellsAt(7, 17, 43), "GRAPHICAL ANALYSIS OF NETWORK TRAINING DATA");
    EXPECT_EQ(fileText("STATUS"), "0,0,0,0,0,0,0,0,0\r\n") << "rebuilt all the same";
    EXPECT_EQ(fileLines("WEIGHTS").size(), 62u);
}

TEST_F(MainMenu, ASeedGivesTheSameRandomNetworkEveryTime) {
    auto firstStart = [](std::optional<float> seed, double clock, const std::string& keys) {
        // Without these two files the start counts as a first one and draws new weights; otherwise
        // it would load those of the previous call.
        for (const char* name : {"STATUS", "WEIGHTS"}) std::filesystem::remove(name);
        headless::reset(clock);
        headless::setIdleLimit(5.0);
        type(keys);
        try {
            // Called directly because the seed has to be passed in. The end of the key script
            // therefore arrives here as an exception, which is the expected way out and is
            // swallowed.
            runDemonstration({.pace = 0, .randomSeed = seed});
        } catch (const headless::ScriptEnded&) {
        }
        return fileText("WEIGHTS");
    };
    const std::string seeded = firstStart(5.0f, 36000.0, "v");
    ASSERT_EQ(fileLines("WEIGHTS").size(), 62u);
    EXPECT_EQ(firstStart(5.0f, 50000.0, "v"), seeded) << "another start, another time";
    EXPECT_EQ(firstStart(5.0f, 50000.0, "v9"), seeded) << "key 9 draws the same network again";
    EXPECT_NE(firstStart(6.0f, 36000.0, "v"), seeded);
    // With no seed the weights come from the clock, so two start times must give two networks.
    EXPECT_NE(firstStart(std::nullopt, 50000.0, "v"), firstStart(std::nullopt, 36000.0, "v"))
        << "the clock";
}

TEST_F(MainMenu, KeysTypedWhileTheVersionScreenWasShownAreDiscarded) {
    type("v");
    headless::typeAhead("9X");  // randomise, exit: typed before the menu was drawn
    // Had the typed-ahead X reached the menu, the program would have gone on to its exit instead
    // of staying there. The empty queue checked below shows the keys were thrown away, not kept
    // for later.
    EXPECT_FALSE(runProgram());
    EXPECT_TRUE(mainMenuShown());
    EXPECT_EQ(headless::pendingKeys(), 0u);
}

// Weights so large that the first exponential overflows even in double precision, whatever pattern
// or question is asked.
std::string overflowingWeights() {
    std::string text;
    // The bias input is 1, so even the smallest sum is -1000, and pattern 7 with its three colours
    // gives -4000. The transfer needs the exponential of the negated sum, and a double ends near
    // e^709.8.
    for (int n = 0; n < 62; ++n) text += "-1000\r\n";
    return text;
}

TEST_F(MainMenu, AFailureShowsItsHandlersMessageAndTheMenuComesBack) {
    struct Case {
        const char* keys;
        const char* message;
        // Where the centred message starts: the 39 characters of the first at column 22, the 20 of
        // the second at column 31.
        int column;
    };
    const Case cases[] = {
        {"v2", "WEIGHT SIZES RESULT IN DIVISION BY ZERO",
         22},                                // a pattern step of the training run
        {"v3", "UNEXPECTED CONDITION", 31},  // the test screen, under the menu's handler
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        headless::reset();
        headless::setIdleLimit(5.0);
        // Counters other than zero, so that both a rebuild and a save of the run's progress would
        // show up in the comparison below.
        writeFile("STATUS", "2,9,1,1,0,0,0,0,0\r\n");
        writeFile("WEIGHTS", overflowingWeights());
        for (const char* name : {"GRAPHS1", "GRAPHS2", "GRAPHS3", "GRAPHS4", "ERRFUNC", "MAXERR"})
            writeFile(name, "");
        type(c.keys);
        EXPECT_FALSE(runProgram());
        EXPECT_EQ(cellsAt(1, 28, 25), "THE ORVALE NEURAL NETWORK");
        // 201 is the top left corner of the double-line box in code page 437, here the corner of
        // the message box.
        EXPECT_EQ(codeAt(9, 18), 201);
        EXPECT_EQ(cellsAt(12, c.column, static_cast<int>(strlen(c.message))), c.message);
        EXPECT_EQ(cellsAt(14, 31, 20), "OPERATION TERMINATED");
        EXPECT_EQ(fileText("STATUS"), "2,9,1,1,0,0,0,0,0\r\n")
            << "the files keep what the run began with";
        EXPECT_EQ(fileText("WEIGHTS"), overflowingWeights());

        // The same failure again from the unchanged files, this time with one more key, which ends
        // the message.
        headless::reset();
        headless::setIdleLimit(5.0);
        type(c.keys);
        type("k");
        EXPECT_FALSE(runProgram());
        EXPECT_TRUE(mainMenuShown());
    }
}

TEST_F(MainMenu, ALogoThatCannotBeShownLeavesTheDataFilesAlone) {
    type("v");
    EXPECT_FALSE(runProgram());
    writeFile("STATUS", "3,40,0,0,0,0,0,0,0\r\n");
    const std::string weights = fileText("WEIGHTS");

    headless::reset();
    headless::setIdleLimit(5.0);
    // With no graphics page the logo fails during start-up, before the data files may be touched.
    // A rebuild would put zeros into STATUS and draw other weights, so both files are compared
    // with what they held.
    headless::setGraphicsAvailable(false);
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(cellsAt(12, 31, 20), "UNEXPECTED CONDITION");
    EXPECT_EQ(fileText("STATUS"), "3,40,0,0,0,0,0,0,0\r\n");
    EXPECT_EQ(fileText("WEIGHTS"), weights);
}

TEST_F(MainMenu, XAndLowerCaseXEndTheProgram) {
    for (const char* exitKey : {"X", "x"}) {
        SCOPED_TRACE(exitKey);
        headless::reset();
        headless::setIdleLimit(5.0);
        type("v");
        type(exitKey);
        type("c");  // the credits screen's key
        // True means the program came to its own end. The credits key has to be queued as well,
        // since the exit waits for it.
        EXPECT_TRUE(runProgram());
        EXPECT_EQ(headless::pendingKeys(), 0u);
        // On leaving, the program puts the display back to text mode 0 and clears all 25 rows of
        // 80 columns.
        EXPECT_EQ(console::screen().mode, 0);
        for (int row = 1; row <= 25; ++row)
            EXPECT_EQ(cellsAt(row, 1, 80), std::string(80, ' ')) << row;
    }
}

TEST_F(MainMenu, AMonochromeDisplayNeverShowsTheLogo) {
    // Without a graphics page any attempt at the logo would be a failure.
    headless::setMonochrome(true);
    headless::setGraphicsAvailable(false);
    type("v");
    EXPECT_FALSE(runProgram());
    EXPECT_TRUE(mainMenuShown());
    // There is no reset before this run, so the display settings stay as they are. The first run
    // ended waiting at the menu; this one starts again from the version screen.
    type("vXc");  // a second run, ended from the menu
    EXPECT_TRUE(runProgram());
    EXPECT_EQ(headless::pendingKeys(), 0u);
}

}  // namespace
}  // namespace demo::testing
