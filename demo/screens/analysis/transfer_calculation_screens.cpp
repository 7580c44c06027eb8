/*
 * Walks the user through the arithmetic behind one neuron's transfer value, for the middle and the
 * output layer alike. Both public screens run one shared sequence: draw the choice box, wait for a
 * neuron number, compute its terms from the network state, draw them and wait for a key. A layout
 * record supplies what differs in text and position, and the function passed along supplies the
 * numbers. The network state is only read. The bias notice is a full screen of its own that waits
 * for its own key.
 */
#include "demo/screens/analysis/analysis_screens.h"

#include "console/console.h"
#include "demo/screens/analysis/calculations.h"
#include "demo/screens/analysis/screen_drawing.h"
#include "demo/screens/frame.h"

#include <cmath>
#include <string>
#include <string_view>

namespace demo {
namespace {

// What differs between the middle-neuron screen (4) and the output-neuron screen (5).
struct CalculationLayout {
    const char* title;
    const char* prompt;
    int calculatedNeurons;  // keys "1" to this start the calculation
    bool biasKey;           // the next key shows the bias notice
    const char* columnHead;
    // Leaves one blank after the column head, which starts at column 3: the 12 characters of
    // "INPUT NEURON" end at 14, so the rule stands at 16.
    int ruleColumn;
    int firstDataRow;  // row of neuron 1 below
    const char* neuronText;
};

constexpr CalculationLayout kMiddleLayout = {"CALCULATION OF MIDDLE NEURON TRANSFER VALUES",
                                             "Which neuron (1 - 6)?",
                                             kMiddle,
                                             true,
                                             "INPUT NEURON",
                                             16,
                                             9,
                                             "MIDDLE NEURON ("};
constexpr CalculationLayout kOutputLayout = {"CALCULATION OF OUTPUT NEURON TRANSFER VALUES",
                                             "Which neuron (1 - 7)?",
                                             kOutputs,
                                             false,
                                             "MIDDLE NEURON",
                                             17,
                                             8,
                                             "OUTPUT NEURON ("};

// A value short of the frame at column 80.
void valueAt(int row, int column, std::string_view format, double value,
             std::string_view closing = "") {
    fieldAt(row, column, console::kColumns - 1, format, value, closing);
}

void drawChoicePhase(const CalculationLayout& layout) {
    console::setColour(15, 1, 0);
    drawTitleLines();
    console::setColour(15, 1, 0);
    clearWorkArea();
    drawMainFrame();
    drawFrameDivider(7);
    console::printAt(6, 20, layout.title);
    // Corner, 33 dashes and corner make 35 characters, so the box spans columns 25 to 59 and its
    // sides below must use those two columns.
    console::printAt(12, 25, repeated(1, 218) + repeated(33, 196) + repeated(1, 191));
    for (int row = 13; row <= 15; ++row) {
        codeAt(row, 25, 179);
        codeAt(row, 59, 179);
    }
    console::printAt(16, 25, repeated(1, 192) + repeated(33, 196) + repeated(1, 217));
    console::printAt(14, 32, layout.prompt);
}

void drawCalculation(const CalculationLayout& layout, int n, const TransferCalculation& below) {
    clearWorkArea();
    drawMainFrame();
    // The horizontal rules come first because the vertical rule then overwrites them at rows 7 and
    // 14 with its junction characters.
    for (int row : {7, 14, 16}) ruleRow(row, 199, 196, 182);
    const int c = layout.ruleColumn;
    codeAt(5, c, 209);
    codeAt(6, c, 179);
    codeAt(7, c, 197);
    for (int row = 8; row <= 13; ++row) codeAt(row, c, 179);
    codeAt(14, c, 193);

    console::printAt(6, 3, layout.columnHead);
    console::printAt(6, 19, "TRANSFER VALUE");
    console::printAt(6, 36, "x");
    console::printAt(6, 40, "CONNECTION WEIGHT");
    console::printAt(6, 60, "=");
    console::printAt(6, 65, "VECTOR VALUE");

    for (int j = 1; j <= below.count; ++j) {
        // Neuron 3 on the output screen lands on row 8 + 3 - 1 = 10. Rows must stay above the rule
        // at row 14, which leaves room for five terms from row 9 or six from row 8. The term
        // arrays are read from index 1.
        const int row = layout.firstDataRow + j - 1;
        console::printAt(row, 36, "x");
        console::printAt(row, 60, "=");
        console::printAt(row, 8, "(");
        usingAt(row, 9, "#", static_cast<float>(j));
        console::printText(")");
        // Each value ends short of the "x" and the "=" on its right.
        fieldAt(row, 21, 35, "#.########", below.transfer[j]);
        fieldAt(row, 42, 59, "+##.########", below.weight[j]);
        valueAt(row, 65, "+##.########", below.vectorValue[j]);
    }
    console::printAt(15, 51, "SUM      =");
    const float vectorSum = below.vectorSum;
    valueAt(15, 65, "+##.########", vectorSum);

    console::printAt(17, 4, layout.neuronText);
    console::printUsing("#", static_cast<float>(n));
    console::printText(") TRANSFER VALUE  =  1 / ( 1 + 1 / EXP ( VECTOR SUM ))");

    // The same function as the forward pass, so the result is the neuron's value of screen 1,
    // and the screen fails exactly where the training step failed. Elsewhere a value of the chain
    // past single precision's range is worked out in double precision (EXP of a sum above about
    // +709 from the sum itself) and shown in its "%" form.
    const float transferValue = transfer(vectorSum);
    const std::string lead(24, ' ');
    // The rows below unfold the formula one step at a time. A sum of 0 gives EXP 1, then 1 / 1 =
    // 1, then 1 + 1 = 2, and the last row shows 0.5.
    const double s = vectorSum;
    console::printAt(18, 14, lead + "=  1 / ( 1 + 1 / EXP (");
    valueAt(18, 61, "+####.####", vectorSum, " ))");
    console::printAt(19, 14, lead + "=  1 / ( 1 + 1 / (");
    exponentialFieldAt(19, 58, console::kColumns - 1, "+#####.######", s, " ))");
    console::printAt(20, 14, lead + "=  1 / ( 1");
    console::printAt(20, 49, "+");
    // For a sum too large for EXP in double precision the divisor is infinite and the quotient
    // becomes 0, so this row still has a value to show.
    valueAt(20, 51, "#######.######", 1.0 / std::exp(s), " )");
    console::printAt(21, 14, lead + "=  1 / (");
    valueAt(21, 47, "######.######", std::exp(-s) + 1.0, " )");
    console::printAt(22, 14, lead + "=");
    valueAt(22, 41, "#.#####", transferValue);
}

// Below is called with the state and the chosen neuron, and only after a calculated neuron has
// been picked.
template <typename Below>
void transferCalculation(const NetworkState& state, const CalculationLayout& layout, Below below) {
    drawChoicePhase(layout);
    // The bias key extends the accepted range by one, just past the last calculated neuron. A
    // result of 0 leaves without a calculation.
    const int n = waitForChoice(layout.calculatedNeurons + (layout.biasKey ? 1 : 0));
    if (n == 0) return;
    if (n > layout.calculatedNeurons) {
        // The notice waits for a key itself, so returning directly avoids asking for a second one.
        BiasNeuronNotice("ITS TRANSFER VALUE IS THEREFORE 1.0000", 22);
        return;
    }
    drawCalculation(layout, n, below(state, n));
    waitForKey();
}

}  // namespace

void MiddleTransferCalculation(const NetworkState& state) {
    transferCalculation(state, kMiddleLayout, middleTransferCalculation);
}

void OutputTransferCalculation(const NetworkState& state) {
    transferCalculation(state, kOutputLayout, outputTransferCalculation);
}

void BiasNeuronNotice(const char* secondLine, int secondLineColumn) {
    console::clearScreen();
    console::setColour(15, 1, 0);
    drawTitleLines();
    drawMessageBox();
    console::printAt(12, 24, "MIDDLE NEURON (6) IS A BIAS NEURON");
    // The caller gives the column because the text's length decides it: 38 characters from column
    // 22 end at 59, centred under the first line's 24 to 57.
    console::printAt(14, secondLineColumn, secondLine);
    waitForKey();
}

}  // namespace demo
