/*
 * Draws three tables of the network's numbers on the 80-column text page and waits for a key after
 * each. The transfer value screen writes its texts and values first and the ruling last, while the
 * two weight screens share one template that draws the grid first, so that a wide value can cover
 * part of it. Those two differ in title, number format, starting column and the lambda that
 * fetches the value of one connection. The network state is read and not changed.
 */
#include "demo/screens/analysis/analysis_screens.h"

#include "console/console.h"
#include "demo/screens/analysis/calculations.h"
#include "demo/screens/analysis/screen_drawing.h"
#include "demo/screens/frame.h"

#include <string>

namespace demo {
namespace {

// "(k)" for a neuron number.
std::string numbered(int k) { return "(" + std::to_string(k) + ")"; }

// The order matters. A ruleRow rewrites its whole row, so the junction characters go in after it,
// and the blank fill of the table has to be done before any of this or it would erase the ruling.
void drawTransferValuesRuling() {
    ruleRow(5, 201, 205, 187);
    for (int row = 6; row <= 16; ++row) {
        codeAt(row, 1, 186);
        codeAt(row, 80, 186);
    }
    ruleRow(7, 204, 205, 185);
    ruleRow(17, 200, 205, 188);
    for (int column : {23, 45}) {
        codeAt(7, column, 203);
        for (int row = 8; row <= 16; ++row) codeAt(row, column, 186);
        codeAt(17, column, 202);
    }
    // This rule wipes the 186s that the loop above put in row 9, so the two double columns are set
    // there again as crossings.
    ruleRow(9, 199, 196, 182);
    for (int column : {23, 45}) codeAt(9, column, 215);
    for (int column : {11, 33, 55, 66}) {
        codeAt(7, column, 209);
        codeAt(8, column, 179);
        codeAt(9, column, 197);
        for (int row = 10; row <= 16; ++row) codeAt(row, column, 179);
        codeAt(17, column, 207);
    }
}

// Columns of the vertical rules. Read with a connection number j counted from 1, entry j is the
// rule to the right of WEIGHTj, since entry 0 stands to the left of WEIGHT1.
constexpr int kGridColumns[] = {20, 30, 40, 50, 60, 70};

// The ruled frame of screens 2 and 3.
void drawWeightGrid() {
    ruleRow(5, 201, 205, 187);
    codeAt(6, 1, 186);
    codeAt(6, 80, 186);
    ruleRow(7, 204, 205, 185);
    for (int column : kGridColumns) codeAt(7, column, 209);
    for (int row = 8; row <= 22; ++row) {
        codeAt(row, 1, 186);
        codeAt(row, 80, 186);
        for (int column : kGridColumns) codeAt(row, column, 179);
    }
    for (int row : {9, 15}) {
        ruleRow(row, 199, 196, 182);
        for (int column : kGridColumns) codeAt(row, column, 197);
    }
    // The pieces add up to the page width, 1 + 18 + 6 x 10 + 1 = 80, with the first junction at
    // column 20.
    std::string bottom = repeated(1, 200) + repeated(18, 205);
    for (int i = 0; i < 6; ++i) bottom += repeated(1, 207) + repeated(9, 205);
    console::printAt(23, 1, bottom + repeated(1, 188));
}

// The value of WEIGHTj on a row of screen 2 or 3: a wide one may cover the rule on its right,
// never the next field nor the frame.
void weightAt(int row, int j, int columnOffset, const char* format, float value) {
    // WEIGHT1 of screen 2 starts at column 22 and may reach the rule at column 30, nine
    // characters. The last connection has the frame itself on its right, so it must stop one
    // column short of it.
    const int lastColumn = j == kMiddleWithBias ? console::kColumns - 1 : kGridColumns[j];
    fieldAt(row, 10 * j + columnOffset, lastColumn, format, value);
}

// The row labels and heads of screens 2 and 3, and one value per connection j -> n.
template <typename ValueOf>
void drawWeightTable(const char* title, int titleColumn, const char* format, int columnOffset,
                     ValueOf valueOf) {
    console::setColour(15, 1, 0);
    drawTitleLines();
    // Set again so that the clearing and the grid do not depend on the colour drawTitleLines
    // leaves.
    console::setColour(15, 1, 0);
    clearWorkArea();
    // Has to come before the values: drawn after them, it would cut the last character off a value
    // that reaches its rule.
    drawWeightGrid();
    console::printAt(6, titleColumn, title);
    console::printAt(8, 8, "NEURON");
    for (int j = 1; j <= 6; ++j) console::printAt(8, 10 * j + 12, "WEIGHT" + std::to_string(j));
    for (int m = 1; m <= kMiddle; ++m) {
        const int row = 9 + m;
        console::printAt(row, 6, "MIDDLE (");
        usingAt(row, 14, "#", static_cast<float>(m));
        console::printAt(row, 15, ")");
        // The first argument of valueOf picks the layer, true for input to middle and false for
        // middle to output. A middle row has kInputs connections, so its remaining fields stay
        // blank.
        for (int i = 1; i <= kInputs; ++i)
            weightAt(row, i, columnOffset, format, valueOf(true, i, m));
    }
    for (int o = 1; o <= kOutputs; ++o) {
        const int row = 15 + o;
        console::printAt(row, 6, "OUTPUT (");
        usingAt(row, 14, "#", static_cast<float>(o));
        console::printAt(row, 15, ")");
        for (int m = 1; m <= kMiddleWithBias; ++m)
            weightAt(row, m, columnOffset, format, valueOf(false, m, o));
    }
    waitForKey();
}

}  // namespace

void TransferValuesScreen(const NetworkState& state) {
    console::setColour(15, 0);
    clearWorkArea();
    console::setColour(15, 1, 0);
    // Rows 5 to 17 get the second colour, and the rows below keep the black of the clearing.
    for (int row = 5; row <= 17; ++row) {
        console::locate(row, 1);
        console::printText(repeated(80, ' '), console::Ending::LineEnd);
    }
    console::printAt(6, 30, "NEURON TRANSFER VALUES");
    console::printAt(8, 4, "INPUT");
    console::printAt(8, 15, "VALUE ");
    console::printAt(8, 26, "MIDDLE");
    console::printAt(8, 37, "VALUE ");
    console::printAt(8, 48, "OUTPUT");
    console::printAt(8, 59, "VALUE");
    console::printAt(8, 70, "TARGET");

    constexpr const char* kFormat = "#.#####";
    for (int k = 1; k <= kInputs; ++k) {
        console::printAt(9 + k, 5, numbered(k));
        usingAt(9 + k, 14, kFormat, state.inputTransfer[k]);
    }
    for (int k = 1; k <= kMiddleWithBias; ++k) {
        console::printAt(9 + k, 27, numbered(k));
        usingAt(9 + k, 36, kFormat, state.middleTransfer[k]);
    }
    // A counter outside 1 to kPatterns becomes row 0, which keeps the subscript below within the
    // table.
    const int pattern = trainedPattern(state);
    for (int k = 1; k <= kOutputs; ++k) {
        console::printAt(9 + k, 49, numbered(k));
        usingAt(9 + k, 58, kFormat, state.outputTransfer[k]);
        usingAt(9 + k, 69, kFormat, state.patternTarget[pattern][k]);
    }
    drawTransferValuesRuling();
    waitForKey();
}

// Shows the weights as they stood before the last step: a weight of 0.75 whose last change was
// 0.25 appears as +0.500.
void ConnectionWeightsScreen(const NetworkState& state) {
    drawWeightTable("WEIGHTS LEADING INTO EACH NEURON", 25, "+##.###", 12,
                    [&state](bool inputLayer, int from, int to) {
                        return priorWeight(state, inputLayer, from, to);
                    });
}

// The format has one decimal more than that of screen 2, so the field starts a column earlier and
// both end in the same place: WEIGHT1 takes columns 21 to 28 here and 22 to 28 there.
void WeightChangesScreen(const NetworkState& state) {
    drawWeightTable("CHANGES IN WEIGHTS LEADING INTO EACH NEURON", 20, "+##.####", 11,
                    [&state](bool inputLayer, int from, int to) {
                        return lastChange(state, inputLayer, from, to);
                    });
}

}  // namespace demo
