// The live status screen as training runs of many lengths leave it, hashed: every cell with its
// colours, the cursor and the colours set, from weights whose answers change often, on both
// displays. A run ends right after its last step's drawing, so each stop shows one step's screen.
#include "demo/engine/data_files.h"
#include "demo/screens/training_screen.h"

#include "demo_fixture.h"

#include <cstdint>
#include <random>
#include <string>
#include <utility>

namespace demo::testing {
namespace {

using StatusScreen = DemoTest;

std::uint64_t screenHash(std::uint64_t hash) {
    const console::ScreenModel& model = console::screen();
    auto add = [&hash](int value) {
        hash = (hash ^ static_cast<std::uint32_t>(value)) * 0x100000001b3;
    };
    for (const console::Cell& cell : model.cells) add(cell.character | cell.attribute << 8);
    for (int value :
         {model.cursorRow, model.cursorColumn, model.foreground, model.background, model.mode})
        add(value);
    return hash;
}

TEST_F(StatusScreen, TheScreensOfManyStepsAreUnchanged) {
    std::uint64_t hash = 0xcbf29ce484222325;
    for (bool monochrome : {false, true}) {
        NetworkState s;
        loadPatternTable(s);
        std::mt19937 generator(7);
        auto draw = [&] {
            return static_cast<float>(generator() >> 8) * 0x1p-22f - 2.0f;
        };  // [-2, 2)
        for (int i = 1; i <= kInputs; ++i)
            for (int m = 1; m <= kMiddle; ++m) s.inputLayerWeight[i][m] = draw();
        for (int m = 1; m <= kMiddleWithBias; ++m)
            for (int o = 1; o <= kOutputs; ++o) s.outputLayerWeight[m][o] = draw();
        s.truthCycle = 1;  // reached long ago: no truth message covers the screen at a stop
        writeStatusAndWeights(s);
        emptyHistoryFiles();
        for (long steps :
             {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 40, 333, 2000, 9001}) {
            SCOPED_TRACE(steps);
            keyAfterSteps("q", steps);
            runTraining(s, monochrome);
            hash = screenHash(hash);
        }
    }
    EXPECT_EQ(hash, 0x7dab441edcd1ef49u) << std::hex << "0x" << hash;
}

// The errors as PRINT USING "#.#####" shows them, in and out of the range a run's errors lie in.
TEST_F(StatusScreen, ErrorsShowAsFormatUsingGivesThem) {
    for (float error : {0.0f, 0.000004f, 0.000005f, 0.123456f, 0.5f, 1.0f, 9.99999f, 9.999996f,
                        12.5f, 1234.5f, -0.25f}) {
        SCOPED_TRACE(error);
        NetworkState s;
        loadPatternTable(s);
        setStandardWeights(s);
        s.trainingCycle = 5;  // the last cycle's errors are shown
        s.currentPattern = 1;
        s.truthCycle = 1;
        s.averageError = error;
        s.maximumError = error / 4;
        writeStatusAndWeights(s);
        emptyHistoryFiles();
        keyAfterSteps("q", 1);
        runTraining(s, false);
        for (auto [row, value] : {std::pair{22, s.averageError}, std::pair{23, s.maximumError}}) {
            const std::string shown = console::formatUsing("#.#####", value);
            EXPECT_EQ(headless::textAt(row, 21, static_cast<int>(shown.size())), shown) << row;
        }
    }
}

// The training cycle and the truth cycle keep to columns 20 to 28, the rule at column 29 standing
// however long they grow.
TEST_F(StatusScreen, LongCountersLeaveThePanelsRuleStanding) {
    struct Case {
        std::int32_t cycle;
        const char* shown;  // columns 20 to 29 of rows 18 and 24
    };
    const Case cases[] = {
        {1234567, " 1234567 \u2502"},
        {12345678, " 12345678\u2502"},
        {123456789, "123456789\u2502"},
        {2147483647, "2.147E+09\u2502"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        NetworkState s;
        loadPatternTable(s);
        setStandardWeights(s);
        s.trainingCycle = c.cycle;
        s.currentPattern = 1;
        s.truthCycle = c.cycle;
        writeStatusAndWeights(s);
        emptyHistoryFiles();
        keyAfterSteps("q", 1);
        runTraining(s, false);
        EXPECT_EQ(headless::textAt(18, 20, 10), c.shown);
        EXPECT_EQ(headless::textAt(24, 20, 10), c.shown);
    }
}

}  // namespace
}  // namespace demo::testing
