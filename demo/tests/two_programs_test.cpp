// Two ORVALE2 in one folder: the one that finds the data files held by the other waits a moment,
// then says so and changes none of them, at start-up, at a training run and at a reset.
#include "demo/engine/data_files.h"
#include "demo/engine/network.h"
#include "demo/screens/frame.h"
#include "demo/screens/training_screen.h"
#include "demo/screens/weight_screens.h"
#include "testkit/lock_holder.h"

#include "demo_fixture.h"

#include <chrono>
#include <filesystem>
#include <map>

namespace demo::testing {
namespace {

using namespace std::chrono_literals;
using TwoPrograms = DemoTest;

constexpr const char* kDataFiles[] = {"STATUS",  "WEIGHTS", "GRAPHS1", "GRAPHS2",
                                      "GRAPHS3", "GRAPHS4", "ERRFUNC", "MAXERR"};

std::map<std::string, std::string> dataFilesNow() {
    std::map<std::string, std::string> now;
    for (const std::string& name : testkit::filesIn(".")) now[name] = fileText(name);
    return now;
}

// Trained weights and counters, and a STATUS a start-up would repair.
void writeFilesToRepair() {
    NetworkState trained;
    setStandardWeights(trained);
    writeStatusAndWeights(trained);
    emptyHistoryFiles();
    writeFile("STATUS", "3,nine\r\n");
}

bool heldBoxShown() {
    return cellsAt(12, 24, 34) == "DATA FILES HELD BY ANOTHER PROGRAM" &&
           cellsAt(14, 31, 20) == "OPERATION TERMINATED";
}

TEST_F(TwoPrograms, AStartUpChangesNothingTheOtherHolds) {
    writeFilesToRepair();
    writeFile("ORVALE2.LCK", "");
    const auto before = dataFilesNow();
    {
        const testkit::LockHolder other("ORVALE2.LCK", 1500ms);
        EXPECT_FALSE(runProgram());
    }
    EXPECT_TRUE(heldBoxShown());
    EXPECT_EQ(dataFilesNow(), before) << "no WEIGHTS.BAK, no STATUS.BAK, no fresh weights";

    // The key after the box leads to the main menu.
    headless::reset();
    headless::setIdleLimit(5.0);
    {
        const testkit::LockHolder other("ORVALE2.LCK", 1500ms);
        type("k");
        EXPECT_FALSE(runProgram());
    }
    EXPECT_TRUE(mainMenuShown());
}

// A start-up whose repair fails lets go of the files all the same: its own training run is not
// kept from them.
TEST_F(TwoPrograms, AFailedStartUpHoldsNothingAfterwards) {
    writeFilesToRepair();
    std::filesystem::create_directory("WEIGHTS.TMP");
    writeFile("WEIGHTS.TMP/keep", "");  // no save can be made
    type("k2");
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(cellsAt(12, 31, 20), "UNEXPECTED CONDITION") << "the run's own failure, again";
    std::filesystem::remove_all("WEIGHTS.TMP");
}

TEST_F(TwoPrograms, ATrainingRunOrAResetWaitsForTheOtherOrIsRefused) {
    struct Case {
        const char* what;
        std::chrono::milliseconds otherHolds;
        bool refused;
    };
    const Case cases[] = {
        {"the other lets go within the wait", 200ms, false},
        {"the other holds on", 1500ms, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headless::reset();
        headless::setIdleLimit(5.0);
        NetworkState s;
        loadPatternTable(s);
        setStandardWeights(s);
        writeStatusAndWeights(s);
        emptyHistoryFiles();
        const auto before = dataFilesNow();
        bool failed = false;
        {
            const testkit::LockHolder other("ORVALE2.LCK", c.otherHolds);
            keyAfterSteps("q", 10);
            type("k");
            try {
                runTraining(s, false, 0);
            } catch (const console::Failure&) {
                failed = true;
                EXPECT_EQ(console::armedHandler(), kDataFilesHeld);
            }
        }
        EXPECT_EQ(failed, c.refused);
        if (c.refused)
            EXPECT_EQ(dataFilesNow(), before);
        else
            EXPECT_EQ(fileText("STATUS").substr(0, 4), "3,2,") << "ten steps trained and saved";
    }

    // A reset of the weights (key 9) is a change of the data files as well.
    NetworkState s;
    loadPatternTable(s);
    const auto before = dataFilesNow();
    const testkit::LockHolder other("ORVALE2.LCK", 1500ms);
    EXPECT_THROW(randomizeAndReset(s), console::Failure);
    EXPECT_EQ(console::armedHandler(), kDataFilesHeld);
    EXPECT_EQ(dataFilesNow(), before);
}

}  // namespace
}  // namespace demo::testing
