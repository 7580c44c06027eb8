/*
 * Tests the numerical analysis menu and its screens on a headless console by pushing keys, running
 * a screen and reading back the cells it wrote. The states come from two sources:
 * stateAfterPattern fills in a bare network by hand, for cases with round numbers, while the
 * trained states go through feedForward and adjustWeights, for cases where the screens must agree
 * with the engine. Keys are pushed before a screen is called, since the call itself reads them;
 * the k that ends most scripts answers the wait on a finished screen.
 */
#include "demo/screens/analysis/analysis_screens.h"

#include "demo/engine/exponential.h"
#include "demo/screens/frame.h"
#include "demo/screens/passive/tests/screen_fixture.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace demo {
namespace {

using namespace demo::testing;
namespace headless = console::headless;

// A network as after one step of pattern `p`, built by hand: targets, the pattern's inputs and
// the bias values; everything else zero.
NetworkState stateAfterPattern(int p) {
    NetworkState state;
    // Pattern k has the target 1 at output k and 0 at the others, so which output shows a target
    // of 1.00000 tells which pattern a screen used.
    for (int k = 1; k <= kPatterns; ++k) state.patternTarget[k][k] = 1.0f;
    state.currentPattern = static_cast<std::int16_t>(p);
    // Entry 0 fills the place that no neuron number uses. Inputs 1 to 3 are 1, 0, 0 whatever p is,
    // and entry 4 is the bias input; a test that needs other inputs sets them itself.
    state.inputTransfer = {0, 1, 0, 0, 1};
    state.middleTransfer[kMiddleWithBias] = 1.0f;
    state.awaitingTraining = false;
    return state;
}

// The standard weights with the pattern table, before any step.
NetworkState standardState() {
    NetworkState state;
    loadPatternTable(state);
    setStandardWeights(state);
    return state;
}

// A real training step of pattern 1 on the weights the state holds.
void trainPatternOne(NetworkState& state) {
    // The forward pass comes first, so that the weights are adjusted from the values of this very
    // pass. Afterwards the weights already contain their change, which is why the screens take the
    // last change off again to reach the weights that produced the transfer values.
    feedForward(state, 1);
    adjustWeights(state);
    state.currentPattern = 1;
    state.awaitingTraining = false;
}

// A network after a real training step of pattern 1 on the standard weights.
NetworkState trainedState() {
    NetworkState state = standardState();
    trainPatternOne(state);
    return state;
}

// The same step with one neuron's weight from its bias neuron set to `weight` first.
NetworkState trainedStateWithBiasWeight(bool outputLayer, int neuron, float weight) {
    // The weight has to go in before the step. The bias neuron's value is 1, so its weight enters
    // the vector sum unscaled and sets its size: 216.5 into output neuron 7 gives a sum of about
    // 200.
    NetworkState state = standardState();
    (outputLayer ? state.outputLayerWeight[kMiddleWithBias][neuron]
                 : state.inputLayerWeight[kInputs][neuron]) = weight;
    trainPatternOne(state);
    return state;
}

using NumericalAnalysis = ScreenTest;

// The screens answer to 1 to 7, so 0 and 8 try both sides of that range. The handler checked below
// is the one the menu itself arms.
TEST_F(NumericalAnalysis, MenuIgnoresOtherKeysAndLeavesOnEsc) {
    const NetworkState state = stateAfterPattern(1);
    // Any of these opening a screen would swallow the Esc and leave the menu waiting.
    headless::pushKeys(std::string("089aX\r ") + std::string("\0H", 2) + "\x1b");
    NumericalAnalysisMenu(state);
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_EQ(console::armedHandler(), kWeightSizeFailure);
    EXPECT_TRUE(showsAt(6, 26, "NUMERICAL ANALYSIS OF NETWORK"));
    EXPECT_TRUE(showsAt(21, 17, "[7] CALCULATION OF INTPUT LAYER WEIGHT CHANGES"));
    EXPECT_EQ(codeAt(7, 1), 204);
}

// An empty key queue at the end means that the screens together took exactly the keys listed; one
// key too many or too few in a screen would shift the rest into the wrong place.
TEST_F(NumericalAnalysis, MenuOpensEachScreenAndRedrawsItself) {
    const NetworkState state = stateAfterPattern(2);
    // 1-3: a key each; 4-5: neuron 1 and a key; 6-7: two neurons and a key.
    headless::pushKeys("1k2k3k41k51k611k711k\x1b");
    NumericalAnalysisMenu(state);
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_TRUE(showsAt(6, 26, "NUMERICAL ANALYSIS OF NETWORK"));
}

// The inputs are replaced by those with the third one set, to go with pattern 3. The value
// 0.123456 checks the rounding to five places, 0.12346, and shares its row with the target
// 1.00000.
TEST_F(NumericalAnalysis, TransferValuesShowBiasValuesAndTheTrainedPatternsTargets) {
    NetworkState state = stateAfterPattern(3);
    state.inputTransfer = {0, 0, 0, 1, 1};
    state.outputTransfer[3] = 0.123456f;
    headless::pushKeys("k");
    TransferValuesScreen(state);
    // The bias neurons (input 4, middle 6) hold 1.
    EXPECT_EQ(testkit::screenRows(5, 17), testkit::drawn(R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                            NEURON TRANSFER VALUES                            ║
╠═════════╤═══════════╦═════════╤═══════════╦═════════╤══════════╤═════════════╣
║  INPUT  │   VALUE   ║  MIDDLE │   VALUE   ║  OUTPUT │   VALUE  │   TARGET    ║
╟─────────┼───────────╫─────────┼───────────╫─────────┼──────────┼─────────────╢
║   (1)   │  0.00000  ║   (1)   │  0.00000  ║   (1)   │  0.00000 │  0.00000    ║
║   (2)   │  0.00000  ║   (2)   │  0.00000  ║   (2)   │  0.00000 │  0.00000    ║
║   (3)   │  1.00000  ║   (3)   │  0.00000  ║   (3)   │  0.12346 │  1.00000    ║
║   (4)   │  1.00000  ║   (4)   │  0.00000  ║   (4)   │  0.00000 │  0.00000    ║
║         │           ║   (5)   │  0.00000  ║   (5)   │  0.00000 │  0.00000    ║
║         │           ║   (6)   │  1.00000  ║   (6)   │  0.00000 │  0.00000    ║
║         │           ║         │           ║   (7)   │  0.00000 │  0.00000    ║
╚═════════╧═══════════╩═════════╧═══════════╩═════════╧══════════╧═════════════╝
)"));
    EXPECT_EQ(console::backgroundOf(console::screen().at(20, 40).attribute), 0)
        << "rows 18-23 stay black";
}

// One connection and the cell where screen 2 writes it: row 9 + to for the input layer or 15 + to
// for the output layer, column 10 * from + 12. Connection 4 to 5 of the input layer is therefore
// at row 14, column 52.
struct FieldCase {
    bool inputLayer;
    int from, to;
    float weight, change;
    int row, column;
    const char* screen2;  // weight minus change through "+##.###"
    const char* screen3;  // change through "+##.####", one column to the left
};

TEST_F(NumericalAnalysis, WeightAndChangeTablesFormatEveryField) {
    // Screen 2 takes the change off the weight, so the second case shows -0.00234 + 0.01234 =
    // +0.010. The value -12.3456 just fills the seven characters of its format. 149.5 has one
    // digit too many, grows to nine characters with the percent sign and ends on the rule at
    // column 30.
    const FieldCase cases[] = {
        {true, 1, 1, 0.75f, 0.25f, 10, 22, " +0.500", " +0.2500"},
        {true, 2, 3, -0.00234f, -0.01234f, 12, 32, " +0.010", " -0.0123"},
        {true, 4, 5, 1.5f, 0.0f, 14, 52, " +1.500", " +0.0000"},
        {false, 6, 7, -12.3456f, 0.0f, 22, 72, "-12.346", " +0.0000"},
        {false, 1, 1, 150.0f, 0.5f, 16, 22, "%+149.500", " +0.5000"},
    };
    NetworkState state = stateAfterPattern(1);
    for (const FieldCase& c : cases) {
        // Both arms of the conditional are elements of the state, so the references reach into it
        // and the assignments below change the network itself.
        auto& weight = c.inputLayer ? state.inputLayerWeight[c.from][c.to]
                                    : state.outputLayerWeight[c.from][c.to];
        auto& change = c.inputLayer ? state.inputLayerChange[c.from][c.to]
                                    : state.outputLayerChange[c.from][c.to];
        weight = c.weight;
        change = c.change;
    }
    headless::pushKeys("k");
    ConnectionWeightsScreen(state);
    EXPECT_TRUE(showsAt(6, 25, "WEIGHTS LEADING INTO EACH NEURON"));
    for (const FieldCase& c : cases) EXPECT_TRUE(showsAt(c.row, c.column, c.screen2));
    EXPECT_TRUE(blankBetween(10, 61, 69)) << "WEIGHT5 stays empty on middle rows";
    EXPECT_TRUE(blankBetween(14, 71, 79)) << "WEIGHT6 stays empty on middle rows";
    EXPECT_TRUE(showsAt(14, 6, "MIDDLE (5)"));
    EXPECT_TRUE(showsAt(22, 6, "OUTPUT (7)"));
    EXPECT_TRUE(showsAt(8, 72, "WEIGHT6"));
    EXPECT_TRUE(showsAt(1, 28, "THE ORVALE NEURAL NETWORK")) << "title lines redrawn";

    headless::pushKeys("k");
    WeightChangesScreen(state);
    EXPECT_TRUE(showsAt(6, 20, "CHANGES IN WEIGHTS LEADING INTO EACH NEURON"));
    for (const FieldCase& c : cases) EXPECT_TRUE(showsAt(c.row, c.column - 1, c.screen3));

    struct Code {
        int row, column, code;
    };
    // Most of these are cells where lines meet. A crossing such as row 9, column 70 would be lost
    // if the row's rule were drawn after the junctions.
    for (const Code& c : {Code{7, 20, 209}, Code{9, 1, 199}, Code{9, 70, 197}, Code{15, 30, 197},
                          Code{12, 40, 179}, Code{23, 19, 205}, Code{23, 20, 207},
                          Code{23, 70, 207}, Code{23, 79, 205}, Code{23, 80, 188}})
        EXPECT_EQ(codeAt(c.row, c.column), c.code) << c.row << "," << c.column;
}

// A sum of 0 keeps the steps exact: EXP (0) = 1, 1 / 1 = 1, 1 + 1 = 2 and 1 / 2 = 0.50000, so rows
// 18 to 22 can be compared to the last digit.
TEST_F(NumericalAnalysis, ZeroVectorSumRows) {
    const NetworkState state = stateAfterPattern(1);  // all weights 0
    headless::pushKeys("3k");
    MiddleTransferCalculation(state);
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_TRUE(showsAt(17, 4, "MIDDLE NEURON (3) T"));
    EXPECT_TRUE(showsAt(18, 38, "=  1 / ( 1 + 1 / EXP ("));
    EXPECT_TRUE(showsAt(18, 61, "   +0.0000 ))"));
    EXPECT_TRUE(showsAt(19, 38, "=  1 / ( 1 + 1 / ("));
    EXPECT_TRUE(showsAt(19, 58, "    +1.000000 ))"));
    EXPECT_TRUE(showsAt(20, 38, "=  1 / ( 1 + "));
    EXPECT_TRUE(showsAt(20, 51, "      1.000000 )"));
    EXPECT_TRUE(showsAt(21, 38, "=  1 / ("));
    EXPECT_TRUE(showsAt(21, 47, "     2.000000 )"));
    EXPECT_TRUE(showsAt(22, 38, "=  0.50000"));
    EXPECT_TRUE(showsAt(15, 51, "SUM      ="));
    EXPECT_TRUE(showsAt(15, 65, " +0.00000000"));
}

// The weight used is the one before the last change, 0.75 - 0.25 = 0.5. Inputs 2 and 3 are 0, so
// the sum is 0.5 x 1 - 1.25 x 1 = -0.75, and the same number must appear again inside the
// exponential on row 18.
TEST_F(NumericalAnalysis, CalculationRowsShowEveryProduct) {
    NetworkState state = stateAfterPattern(1);
    state.inputLayerWeight[1][2] = 0.75f;
    state.inputLayerChange[1][2] = 0.25f;
    state.inputLayerWeight[4][2] = -1.25f;
    headless::pushKeys("2k");
    MiddleTransferCalculation(state);
    EXPECT_TRUE(showsAt(6, 3, "INPUT NEURON"));
    EXPECT_EQ(codeAt(5, 16), 209);
    EXPECT_EQ(codeAt(7, 16), 197);
    EXPECT_EQ(codeAt(14, 16), 193);
    EXPECT_EQ(codeAt(14, 1), 199);
    // Row 8 + j: (j), transfer value, x, weight, =, vector value.
    EXPECT_TRUE(showsAt(9, 8, "(1)"));
    EXPECT_TRUE(showsAt(9, 21, "1.00000000"));
    EXPECT_TRUE(showsAt(9, 36, "x"));
    EXPECT_TRUE(showsAt(9, 42, " +0.50000000"));
    EXPECT_TRUE(showsAt(9, 60, "="));
    EXPECT_TRUE(showsAt(9, 65, " +0.50000000"));
    EXPECT_TRUE(showsAt(12, 8, "(4)"));
    EXPECT_TRUE(showsAt(12, 21, "1.00000000")) << "the bias input";
    EXPECT_TRUE(showsAt(12, 42, " -1.25000000"));
    EXPECT_TRUE(showsAt(12, 65, " -1.25000000")) << "the bias row's vector value is its weight";
    EXPECT_TRUE(showsAt(15, 65, " -0.75000000"));
    EXPECT_TRUE(blankBetween(13, 17, 79)) << "four rows below a middle neuron";
    EXPECT_TRUE(showsAt(18, 61, "   -0.7500 ))"));
}

// With six sources the rows start one higher than for a middle neuron, at 7 + j, and fill the
// space between the rules of rows 7 and 14. The column rule moves from 16 to 17, as the head
// MIDDLE NEURON is one letter longer than INPUT NEURON. Output neuron 6 is an ordinary neuron and
// gets its calculation, unlike middle neuron 6.
TEST_F(NumericalAnalysis, OutputCalculationTakesSixRowsAndNeuronsSixAndSeven) {
    NetworkState state = stateAfterPattern(1);
    state.outputLayerWeight[6][7] = 2.0f;
    state.outputLayerChange[6][7] = 0.5f;
    headless::pushKeys("7k");
    OutputTransferCalculation(state);
    EXPECT_TRUE(showsAt(6, 3, "MIDDLE NEURON"));
    EXPECT_EQ(codeAt(5, 17), 209);
    EXPECT_TRUE(showsAt(13, 8, "(6)"));
    EXPECT_TRUE(showsAt(13, 42, " +1.50000000"));
    EXPECT_TRUE(showsAt(17, 4, "OUTPUT NEURON (7)"));
    headless::pushKeys("6k");
    OutputTransferCalculation(state);
    EXPECT_TRUE(showsAt(17, 4, "OUTPUT NEURON (6)"));
}

// Values whose fixed overflow form would run past the frame show "%" and their display form; a
// value whose overflow form ends inside the frame keeps it.
TEST_F(NumericalAnalysis, OverflowingValuesNeverBreakTheFrame) {
    struct Shown {
        int row, column;
        std::string text;
    };
    struct Case {
        const char* name;
        int neuron;
        float weight;  // outputLayerWeight[1][neuron]
        float bias;    // outputLayerWeight[6][neuron]
        std::vector<Shown> shown;
    };
    // The literals are rounded to single precision before they are widened, just as the weights in
    // the state are, so the expected digits come from the same numbers.
    const double sum = -78.4f;
    const double big = 123.4567f * 0.5f;
    // In the first case EXP (-78.4) is about 9E-35, so row 19 shows zeros and its reciprocal,
    // about 1.1E+34, still lies within single precision but is far too wide for the field. In the
    // second the sum is 123.4567 x 0.5, about 61.73, so the exponential is the large number and
    // its reciprocal shows as zero.
    const Case cases[] = {
        {"output neuron 7, vector sum -78.4",
         7,
         0.0f,
         -78.4f,
         {{20, 51, "%" + console::writtenForm(static_cast<float>(1.0 / std::exp(sum))) + " )"},
          {21, 47, "%" + console::writtenForm(static_cast<float>(std::exp(-sum) + 1.0)) + " )"},
          {19, 58, "    +0.000000 ))"},
          {22, 41, "0.00000"}}},
        {"output layer weight (1,1) 123.4567",
         1,
         123.4567f,
         0.0f,
         {{8, 42, "%+123.45670319"},
          {19, 58, "%+" + console::writtenForm(static_cast<float>(std::exp(big))) + " ))"},
          {20, 51, "      0.000000 )"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkState state = stateAfterPattern(1);
        state.middleTransfer[1] = 0.5f;
        state.outputLayerWeight[1][c.neuron] = c.weight;
        state.outputLayerWeight[6][c.neuron] = c.bias;
        headless::pushKeys(std::to_string(c.neuron) + "k");
        OutputTransferCalculation(state);
        for (const Shown& s : c.shown) EXPECT_TRUE(showsAt(s.row, s.column, s.text)) << s.row;
        // Rows 7, 14 and 16 carry rules that end in 199 and 182, and the other rows have the plain
        // side 186. A value that ran too far would overwrite the right side or wrap onto the left
        // side of the next row.
        for (int row = 6; row <= 22; ++row) {
            EXPECT_EQ(codeAt(row, 1), row == 7 || row == 14 || row == 16 ? 199 : 186) << row;
            EXPECT_EQ(codeAt(row, 80), row == 7 || row == 14 || row == 16 ? 182 : 186) << row;
        }
        EXPECT_EQ(codeAt(23, 1), 200);
        EXPECT_TRUE(blankBetween(23, 81, 80));
    }
}

// The keys tried follow the range of each question: 7 is a valid output neuron, but it is ignored
// where a middle neuron from 1 to 6 is asked for as the source. No pending key at the end shows
// that Esc was read and was the last one needed.
TEST_F(NumericalAnalysis, PromptsIgnoreOtherKeysAndLeaveOnEsc) {
    const NetworkState state = stateAfterPattern(1);
    headless::pushKeys("089a\x1b");
    MiddleTransferCalculation(state);
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_TRUE(showsAt(14, 32, "Which neuron (1 - 6)?")) << "no calculation drawn";
    EXPECT_EQ(codeAt(12, 25), 218);
    EXPECT_EQ(codeAt(16, 59), 217);

    headless::pushKeys("089a\x1b");
    OutputTransferCalculation(state);
    EXPECT_TRUE(showsAt(14, 32, "Which neuron (1 - 7)?"));

    headless::pushKeys("07a\x1b");
    OutputChangeCalculation(state);
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_TRUE(showsAt(17, 27, "From which middle neuron (1-6)?"));

    // Written as two literals because a hex escape takes in all the hex digits that follow it; in
    // a single literal the 7 would become part of the escape.
    headless::pushKeys(
        "3089\x1b"
        "7\x1b");  // second question: ignored keys, back; then away
    InputChangeCalculation(state);
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_TRUE(showsAt(17, 27, "From which input neuron (1-4)?"));
}

// The prompt accepts middle neuron 6, but there is nothing to calculate for it: its value is fixed
// at 1 and no weights lead into it. The z behind the k shows that the notice takes one key and not
// two.
TEST_F(NumericalAnalysis, BiasNeuronNotices) {
    const NetworkState state = stateAfterPattern(1);
    headless::pushKeys("6kz");
    MiddleTransferCalculation(state);
    EXPECT_EQ(headless::pendingKeys(), 1u) << "one key ends the notice";
    EXPECT_TRUE(showsAt(12, 24, "MIDDLE NEURON (6) IS A BIAS NEURON"));
    EXPECT_TRUE(showsAt(14, 22, "ITS TRANSFER VALUE IS THEREFORE 1.0000"));
    EXPECT_EQ(codeAt(9, 18), 201);
    EXPECT_TRUE(showsAt(1, 28, "THE ORVALE NEURAL NETWORK"));

    // Drops the unread z, which would otherwise stand in front of the next keys and spoil the
    // count below.
    headless::reset();
    headless::pushKeys("26kz");
    InputChangeCalculation(state);
    EXPECT_EQ(headless::pendingKeys(), 1u);
    EXPECT_TRUE(showsAt(12, 24, "MIDDLE NEURON (6) IS A BIAS NEURON"));
    EXPECT_TRUE(showsAt(14, 23, "IT THEREFORE HAS NO INCOMING WEIGHTS"));
}

// Screen 1 shows the values the training step stored, while the calculation screens work them out
// from the weights before the last change, so equal cells show that both follow the same
// arithmetic. The first loop ends at kMiddle, because the bias neuron after it gets a notice
// instead of a calculation.
TEST_F(NumericalAnalysis, ScreensAgreeAfterATrainingStep) {
    const NetworkState state = trainedState();
    for (int m = 1; m <= kMiddle; ++m) {
        headless::pushKeys("k");
        TransferValuesScreen(state);
        // Kept as a copy, because the next screen overwrites the page.
        const std::string screen1 = cellsAt(9 + m, 36, 7);
        headless::pushKeys(std::to_string(m) + "k");
        MiddleTransferCalculation(state);
        EXPECT_EQ(cellsAt(22, 41, 7), screen1) << "middle neuron " << m;
    }
    for (int o = 1; o <= kOutputs; ++o) {
        headless::pushKeys("k");
        TransferValuesScreen(state);
        const std::string screen1 = cellsAt(9 + o, 58, 7);
        headless::pushKeys(std::to_string(o) + "k");
        OutputTransferCalculation(state);
        EXPECT_EQ(cellsAt(22, 41, 7), screen1) << "output neuron " << o;
    }
    // Source 6 is the bias neuron. Screen 3 gives a change eight characters with two places before
    // the point, and the calculation gives it seven with one place, hence the blank put in front.
    // That holds as long as a change is below 10 in size.
    for (int m : {1, 6})
        for (int o : {1, 4}) {
            headless::pushKeys("k");
            WeightChangesScreen(state);
            const std::string screen3 = cellsAt(15 + o, 10 * m + 11, 8);
            headless::pushKeys(std::to_string(m) + std::to_string(o) + "k");
            OutputChangeCalculation(state);
            EXPECT_EQ(" " + cellsAt(17, 21, 7), screen3) << m << " -> " << o;
            EXPECT_TRUE(showsAt(22, 14,
                                "connection from middle neuron (" + std::to_string(m) +
                                    ") to output neuron (" + std::to_string(o) + ")"));
        }
    // The same comparison for the input layer, with source 4 as the bias input. This calculation
    // also sums the changes of the output layer, so it needs a state in which the whole step has
    // been made.
    for (int i : {1, 4})
        for (int m : {2, 5}) {
            headless::pushKeys("k");
            WeightChangesScreen(state);
            const std::string screen3 = cellsAt(9 + m, 10 * i + 11, 8);
            headless::pushKeys(std::to_string(i) + std::to_string(m) + "k");
            InputChangeCalculation(state);
            EXPECT_EQ(" " + cellsAt(13, 25, 7), screen3) << i << " -> " << m;
        }
}

// Pattern 2 has the target 1 at output 2, so the change is (1 - 0.5) x 1 x (0.5 - 0.25) x 4 = 0.5.
// The 0.2500 is the square of the output, and the 2 looked for on row 10 is its exponent, standing
// one row above the formula.
TEST_F(NumericalAnalysis, OutputChangeShowsTheFormulaWithItsValues) {
    NetworkState state = stateAfterPattern(2);
    state.outputTransfer[2] = 0.5f;
    state.middleTransfer[6] = 1.0f;
    headless::pushKeys("62k");  // from the bias middle neuron to output 2
    OutputChangeCalculation(state);
    EXPECT_TRUE(
        showsAt(11, 5, "delta WEIGHT = (TARGET - OUTPUT) * (MIDDLE) * (OUTPUT - OUTPUT ) * 4"));
    EXPECT_EQ(codeAt(10, 67), '2');
    EXPECT_TRUE(
        showsAt(14, 9, "\xEB WEIGHT = (1.0000 - 0.5000) * (1.0000) * (0.5000 - 0.2500) * 4"));
    EXPECT_TRUE(showsAt(17, 18, "= (+0.5000)"));
    EXPECT_EQ(codeAt(21, 1), 204);
    EXPECT_TRUE(blankBetween(17, 29, 60)) << "the questions are gone";
}

// The changes out of middle neuron 3 add up to 0.125 - 6 x 0.0625 = -0.25, the sum shown on row
// 18. Esc at the second question leads back to the first, so source 2 is dropped and source 4
// takes its place.
TEST_F(NumericalAnalysis, InputChangeAsksAgainAfterEscAndShowsItsPanel) {
    NetworkState state = stateAfterPattern(1);
    for (int o = 1; o <= kOutputs; ++o) state.outputLayerChange[3][o] = o == 1 ? 0.125f : -0.0625f;
    state.middleTransfer[3] = 0.5f;
    headless::pushKeys(
        "2\x1b"
        "43k");  // source 2, back, source 4 (the bias input), middle 3
    InputChangeCalculation(state);
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_TRUE(showsAt(22, 14, "connection from input neuron (4) to middle neuron (3)"));
    EXPECT_TRUE(
        showsAt(9, 15, "CHANGE = (SUM \xEB WEIGHTS) * (4/N) * (INPUT ) * (MIDDLE - MIDDLE )"));
    EXPECT_EQ(codeAt(8, 77), '2');
    EXPECT_TRUE(showsAt(8, 3, "\xEB WEIGHTS"));
    EXPECT_TRUE(showsAt(10, 3, "+0.125000"));
    EXPECT_TRUE(showsAt(16, 3, "-0.062500"));
    EXPECT_TRUE(showsAt(18, 3, "-0.250000"));
    EXPECT_TRUE(showsAt(11, 22, "= (-0.2500000000) * (4/7) * (1.0000) * (0.5000 - 0.2500)"));
    // 0.25 x 1 x -0.25 x 4 / 7
    EXPECT_TRUE(showsAt(13, 22, "= (-0.0357)"));
    EXPECT_TRUE(showsAt(17, 27, "SUM \xEB WEIGHTS is the sum of the changes"));
    struct Code {
        int row, column, code;
    };
    for (const Code& c :
         {Code{7, 13, 203}, Code{8, 13, 186}, Code{9, 1, 199}, Code{9, 13, 182}, Code{15, 13, 204},
          Code{15, 80, 185}, Code{21, 13, 202}, Code{21, 1, 204}})
        EXPECT_EQ(codeAt(c.row, c.column), c.code) << c.row << "," << c.column;
}

// A vector sum whose exponential leaves double precision's range too (below about -709), or one
// that is not a number: the training step fails there, and so do screens 4 and 5.
TEST_F(NumericalAnalysis, HugeVectorSumIsAnArithmeticFailure) {
    NetworkState state = stateAfterPattern(1);
    // Input 4 is the bias with the value 1, so the sum is -800. EXP (-800) is smaller than the
    // smallest double, and its reciprocal is beyond the largest, about 1.8E+308.
    state.inputLayerWeight[4][1] = -800.0f;
    headless::pushKeys("41k");
    // Caught by hand because the kind of the failure is checked as well as its type.
    try {
        NumericalAnalysisMenu(state);
        FAIL() << "no failure";
    } catch (const console::Failure& failure) {
        EXPECT_EQ(failure.kind, console::FailureKind::Arithmetic);
    }
    EXPECT_EQ(console::armedHandler(), kWeightSizeFailure);

    // Both inputs are 1, so the sum is infinity minus infinity, which is not a number. A k left
    // unread by the first run would do no harm, as the prompt ignores it.
    state.inputLayerWeight[1][1] = INFINITY;
    state.inputLayerWeight[4][1] = -INFINITY;
    headless::pushKeys("1k");
    EXPECT_THROW(MiddleTransferCalculation(state), console::Failure);
}

// A neuron the training step worked out in double precision (a vector sum below about -88.7):
// screens 4 and 5 work it out so too and show its numbers, as screen 1 shows its value.
TEST_F(NumericalAnalysis, ANeuronTrainedInDoublePrecisionIsShownSo) {
    struct Case {
        const char* what;
        bool outputLayer;
        int neuron;
        float weight;  // from the bias neuron into it
        int sumRow;
    };
    // Single precision ends at about 3.4E+38, which EXP (-sum) passes once the sum falls below
    // about -88.7. With these weights it has more than a hundred digits before the point, yet it
    // stays well inside double precision.
    const Case cases[] = {
        {"output neuron 7 with its bias weight at -500", true, 7, -500.0f, 15},
        {"middle neuron 2 with its bias weight at -300", false, 2, -300.0f, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetworkState state = trainedStateWithBiasWeight(c.outputLayer, c.neuron, c.weight);
        // Read back from the trained state because the other connections add their share to the
        // sum; the bias weight alone would not give the exact digits.
        const float sum =
            c.outputLayer ? state.outputVectorSum[c.neuron] : state.middleVectorSum[c.neuron];
        // Asserted first, so that other weights or another engine cannot quietly turn this into a
        // test of the ordinary single-precision path.
        ASSERT_GT(exponential(-sum), FLT_MAX) << "the run worked it out in double precision";

        headless::pushKeys(std::to_string(c.neuron) + "k");
        if (c.outputLayer)
            OutputTransferCalculation(state);
        else
            MiddleTransferCalculation(state);
        const double s = sum;
        char expected[32];
        // The first two percent signs print one, and the third begins the number's own format. At
        // this size adding 1 changes no digit, so rows 20 and 21 show the same number.
        std::snprintf(expected, sizeof expected, "%%%.7G )", 1.0 / std::exp(s));
        EXPECT_TRUE(showsAt(20, 51, expected));
        std::snprintf(expected, sizeof expected, "%%%.7G )", std::exp(-s) + 1.0);
        EXPECT_TRUE(showsAt(21, 47, expected));
        EXPECT_TRUE(showsAt(19, 58, "    +0.000000 ))"));
        EXPECT_TRUE(showsAt(22, 41, "0.00000"));
        EXPECT_TRUE(showsAt(17, 4, c.outputLayer ? "OUTPUT NEURON (" : "MIDDLE NEURON ("));
        EXPECT_EQ(codeAt(21, 80), 186) << "the frame stays";
        // Screen 1 is not opened here; its format is applied to the stored value instead.
        EXPECT_EQ(console::formatUsing("#.#####", c.outputLayer ? state.outputTransfer[c.neuron]
                                                                : state.middleTransfer[c.neuron]),
                  "0.00000")
            << "screen 1's value";
    }
}

// A vector sum above about +88.7: the training step's transfer value is 1 (EXP (-sum) is 0 in
// single precision), while EXP (sum) leaves single precision's range, beyond about +709 double's
// too. Screens 4 and 5 show it after a "%" with its significant digits, and do not fail.
TEST_F(NumericalAnalysis, ANeuronWithAHugePositiveSumIsShown) {
    // EXP (800) is about 2.7E+347, past the largest double, so the expected text can only be
    // worked out where long double has a wider range.
    static_assert(std::numeric_limits<long double>::max_exponent10 > 400,
                  "EXP (800) as the expected value");
    struct Case {
        const char* what;
        bool outputLayer;
        int neuron;
        float weight;                       // from the bias neuron into it
        float sum;                          // about
        const char* exponential = nullptr;  // row 19, where long double cannot work it out
    };
    // The last three exponentials are beyond long double too and are given as text. For 1E+6 the
    // sum is really about 1000000.94; divided by ln 10 it is 434294.889, so the digits are 10 to
    // the power 0.889, or 7.745587, with the power 434294. At 1E+9 neighbouring single-precision
    // values lie 64 apart, so what the other connections add is lost in rounding.
    const Case cases[] = {
        {"output neuron 7, sum about +90", true, 7, 106.5f, 90.0f},
        {"output neuron 7, sum about +200", true, 7, 216.5f, 200.0f},
        {"output neuron 7, sum about +800", true, 7, 816.5f, 800.0f},
        {"middle neuron 2, sum about +90", false, 2, 89.0f, 90.0f},
        {"middle neuron 2, sum about +200", false, 2, 199.0f, 200.0f},
        {"middle neuron 2, sum about +800", false, 2, 799.0f, 800.0f},
        {"middle neuron 2, sum about +1E+6", false, 2, 1e6f, 1e6f, "%+7.745587E+434294 ))"},
        {"middle neuron 2, sum 1E+9: five digits fit", false, 2, 1e9f, 1e9f,
         "%+8.0030E+434294481 ))"},
        {"middle neuron 2, sum 1E+20: not even its power of ten fits", false, 2, 1e20f, 1e20f,
         "%+INF ))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetworkState state = trainedStateWithBiasWeight(c.outputLayer, c.neuron, c.weight);
        const float sum =
            c.outputLayer ? state.outputVectorSum[c.neuron] : state.middleVectorSum[c.neuron];
        // The sums in the table are round figures, so a tolerance of 1 is enough to confirm the
        // intended range. The expected digits are computed from the real sum.
        ASSERT_NEAR(sum, c.sum, 1.0f);

        headless::pushKeys(std::to_string(c.neuron) + "k");
        EXPECT_NO_THROW(c.outputLayer ? OutputTransferCalculation(state)
                                      : MiddleTransferCalculation(state));
        char expected[32];
        std::snprintf(expected, sizeof expected, "%%+%.7LG ))",
                      std::exp(static_cast<long double>(sum)));
        // From column 58 to the frame there are 19 characters for the value beside its closing
        // text. %+8.0030E+434294481 fills them exactly, which is why it has five digits and not
        // seven. For 1E+20 the power of ten alone has 20 digits, so the form for infinity is
        // shown.
        EXPECT_TRUE(showsAt(19, 58, c.exponential ? c.exponential : expected));
        // The reciprocal of such an exponential is far below the last decimal shown, so rows 20 to
        // 22 read 0, then 1 + 0, then 1 / 1.
        EXPECT_TRUE(showsAt(20, 51, "      0.000000 )"));
        EXPECT_TRUE(showsAt(21, 47, "     1.000000 )"));
        EXPECT_TRUE(showsAt(22, 41, "1.00000"));
        EXPECT_EQ(codeAt(19, 80), 186) << "the frame stays";
        EXPECT_EQ(console::formatUsing("#.#####", c.outputLayer ? state.outputTransfer[c.neuron]
                                                                : state.middleTransfer[c.neuron]),
                  "1.00000")
            << "screen 1's value";
    }
}

// A weight too wide for its column of screen 2 keeps within it, with the sign its "+##.###" form
// writes: "%" and fewer decimals, then fewer digits; the frame and the next row untouched.
TEST_F(NumericalAnalysis, AWideWeightKeepsWithinItsColumnAndItsSign) {
    struct Case {
        float weight;
        const char* weight1;  // WEIGHT1 of OUTPUT (1) at column 22, up to the rule at column 30
        const char* weight6;  // WEIGHT6 at column 72, short of the frame
    };
    // WEIGHT1 has nine characters, columns 22 to 30, and WEIGHT6 has eight, columns 72 to 79. So
    // 12345.67 keeps one decimal in the first and none in the second. 1.23E+7 is too wide even as
    // a whole number: two digits fit in nine characters, one in eight. A blank at the end of an
    // expected text shows that nothing is left standing behind the value.
    const Case cases[] = {
        {800.0f, "%+800.000", "%+800.00"},     {-800.0f, "%-800.000", "%-800.00"},
        {150.0f, "%+150.000", "%+150.00"},     {12345.67f, "%+12345.7", "%+12346 "},
        {-12345.67f, "%-12345.7", "%-12346 "}, {1.23e7f, "%+1.2E+07", "%+1E+07 "},
        {1e20f, "%+1E+20 ", "%+1E+20 "},       {1e38f, "%+1E+38 ", "%+1E+38 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight6);
        NetworkState state = stateAfterPattern(1);
        // Both weights lead into output neuron 1, so both fields stand on row 16 and one drawing
        // tests the two widths. No change is set, so screen 2 shows the weights as given.
        state.outputLayerWeight[kMiddleWithBias][1] = c.weight;
        state.outputLayerWeight[1][1] = c.weight;
        headless::pushKeys("k");
        ConnectionWeightsScreen(state);
        EXPECT_TRUE(showsAt(16, 22, c.weight1));
        EXPECT_TRUE(showsAt(16, 72, c.weight6));
        EXPECT_EQ(codeAt(16, 80), 186);
        EXPECT_EQ(codeAt(17, 1), 186) << "nothing wraps onto the next row";
        EXPECT_TRUE(showsAt(17, 6, "OUTPUT (2)"));
        EXPECT_EQ(codeAt(16, 31), ' ') << "WEIGHT1 ends by the rule at the latest";
    }
}

// On screen 4 a weight too wide for its field ends short of the "=" on its right.
TEST_F(NumericalAnalysis, AWideValueOfScreen4LeavesItsNeighboursStanding) {
    struct Case {
        float weight;  // from input neuron 2, which pattern 1 leaves at 0
        const char* shown;
    };
    // The field has 18 characters, columns 42 to 59. 1E+9 with the format's eight decimals would
    // take 21, so three decimals are given up and the value ends right beside the equals sign.
    // 123.25 needs just 14 and keeps all eight.
    const Case cases[] = {
        {-9.876543e20f, "%-9.876543E+20    ="},
        {123.25f, "%+123.25000000    ="},
        {1e9f, "%+1000000000.00000="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        NetworkState state = stateAfterPattern(1);
        // Input 2 is 0, so the product is 0 however large the weight is, and the sum stays small
        // enough for the rest of the screen to be worked out.
        state.inputLayerWeight[2][1] = c.weight;
        headless::pushKeys("1k");
        MiddleTransferCalculation(state);
        EXPECT_TRUE(showsAt(10, 42, c.shown));
        EXPECT_TRUE(showsAt(10, 60, "=     +0.00000000"));
    }
}

}  // namespace
}  // namespace demo
