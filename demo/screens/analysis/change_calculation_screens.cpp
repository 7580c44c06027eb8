/*
 * Runs the two screens that show how the last change of a chosen weight came about. Both draw
 * their formula, ask for the two ends of the connection and then replace the question box with the
 * worked numbers. A ChangeLayout holds the texts and key ranges, so the drawing and asking are
 * shared, while each screen has its own formula and result display. The numbers come from the
 * calculation functions and the state is only read.
 */
#include "demo/screens/analysis/analysis_screens.h"

#include "console/console.h"
#include "demo/screens/analysis/calculations.h"
#include "demo/screens/analysis/screen_drawing.h"
#include "demo/screens/frame.h"

#include <string>

namespace demo {
namespace {

constexpr unsigned char kDelta = 235;

// What differs between the output-layer screen (6) and the input-layer screen (7).
struct ChangeLayout {
    const char* title;
    int titleColumn;
    const char* firstQuestion;
    int sources;  // keys "1" to this designate the source neuron
    const char* sourceAnswer;
    const char* secondQuestion;
    int destinations;  // keys "1" to this designate the destination neuron
    bool biasKey;      // the next key shows the bias notice
};

// All six middle neurons may be the source here, since the bias neuron has outgoing weights like
// the others.
constexpr ChangeLayout kOutputLayout = {"CALCULATION OF CHANGES IN OUTPUT LAYER CONNECTION WEIGHTS",
                                        12,
                                        "From which middle neuron (1-6)?",
                                        kMiddleWithBias,
                                        "      From middle neuron",
                                        "  to which output neuron (1-7)?",
                                        kOutputs,
                                        false};
// The question offers 1 to 6 although kMiddle leaves out the bias neuron: the extra key is let
// through by biasKey and answered with a notice.
constexpr ChangeLayout kInputLayout = {"CALCULATION OF CHANGES IN INPUT LAYER CONNECTION WEIGHTS",
                                       13,
                                       "From which input neuron (1-4)?",
                                       kInputs,
                                       "      From input neuron",
                                       "  to which middle neuron (1-6)?",
                                       kMiddle,
                                       true};

void drawOutputFormula() {
    // The exponent stands on the row above its formula: 56 blanks from column 11 put it in column
    // 67, over the blank left after the second OUTPUT.
    console::printAt(10, 11, std::string(56, ' ') + "2");
    console::printAt(11, 5, "delta WEIGHT = (TARGET - OUTPUT) * (MIDDLE) * (OUTPUT - OUTPUT ) * 4");
}

void drawInputFormula() {
    // Here 62 blanks from column 15 put the exponent in column 77, over the blank after the second
    // MIDDLE.
    console::printAt(8, 15, std::string(62, ' ') + "2");
    console::printAt(9, 15,
                     "CHANGE = (SUM " + repeated(1, kDelta) +
                         " WEIGHTS) * (4/N) * (INPUT ) * (MIDDLE - MIDDLE )");
}

void drawFormulaPhase(const ChangeLayout& layout, void (*drawFormula)()) {
    console::setColour(15, 1, 0);
    drawTitleLines();
    console::setColour(15, 1, 0);
    clearWorkArea();
    drawMainFrame();
    drawFrameDivider(7);
    console::printAt(6, layout.titleColumn, layout.title);
    // The formula must follow the clearing of the work area, and it stays on the screen during the
    // questions and beside the result.
    drawFormula();
    console::printAt(14, 30, "DESIGNATE THE CONNECTION");
}

// The box spans columns 25 to 59 and rows 13 to 22, with a rule under its heading; the 33
// characters between the corners match the gap between the side lines. The questions stand on rows
// 17 and 20 inside it.
void drawDesignationBox() {
    console::printAt(13, 25, repeated(1, 218) + repeated(33, 196) + repeated(1, 191));
    codeAt(14, 25, 179);
    codeAt(14, 59, 179);
    console::printAt(15, 25, repeated(1, 195) + repeated(33, 196) + repeated(1, 180));
    for (int row = 16; row <= 21; ++row) {
        codeAt(row, 25, 179);
        codeAt(row, 59, 179);
    }
    console::printAt(22, 25, repeated(1, 192) + repeated(33, 196) + repeated(1, 217));
}

struct Connection {
    int from = 0;  // 0: the user left with Esc
    int to = 0;
};

// Asks for the source and the destination; Esc at the second question asks for the source again.
// A destination beyond `destinations` (the bias key) is returned as it is.
Connection designate(const ChangeLayout& layout) {
    for (;;) {
        // After Esc at the second question that question is still on row 20, so it is wiped before
        // the first one is asked again.
        console::printAt(20, 27, std::string(32, ' '));
        console::printAt(17, 27, layout.firstQuestion);
        drawDesignationBox();
        Connection c;
        c.from = waitForChoice(layout.sources);
        if (c.from == 0) return c;
        // The first question reaches column 57 at most, which these 32 blanks from column 26
        // cover; the shorter answer would otherwise leave its tail standing.
        console::printAt(17, 26, std::string(32, ' '));
        console::printAt(17, 26, layout.sourceAnswer);
        console::printNumber(static_cast<long long>(c.from));
        console::printAt(20, 26, layout.secondQuestion);
        // With the bias key the range grows by one, so the caller can receive a destination of
        // kMiddle + 1 and must check for it.
        c.to = waitForChoice(layout.destinations + (layout.biasKey ? 1 : 0));
        if (c.to != 0) return c;
    }
}

// Clears the question box and writes the caption of the chosen connection. The two texts end in an
// opening bracket for the number that follows, and the last bracket is closed here.
void drawResultFrame(const char* fromText, int from, const char* toText, int to) {
    for (int row = 12; row <= 22; ++row) console::printAt(row, 20, std::string(41, ' '));
    // Row 21 lies within the rows just blanked, so the rule has to be drawn after them.
    ruleRow(21, 204, 205, 185);
    console::printAt(22, 14, fromText);
    console::printUsing("#", static_cast<float>(from));
    console::printText(toText);
    console::printUsing("#", static_cast<float>(to));
    console::printText(")");
}

void showOutputChange(const NetworkState& state, int m, int o) {
    const OutputChange c = outputChangeCalculation(state, m, o);
    drawResultFrame("connection from middle neuron (", m, ") to output neuron (", o);
    // The factors stand in the order of the formula above, not in the order they are multiplied;
    // the fixed columns keep the signs in place whatever the values.
    console::printAt(14, 9, repeated(1, kDelta) + " WEIGHT =");
    console::printAt(14, 20, "(");
    fieldAt(14, 21, 27, "#.####", c.target);
    console::printAt(14, 28, "-");
    fieldAt(14, 30, 35, "#.####", c.output);
    console::printAt(14, 36, ") * (");
    fieldAt(14, 41, 46, "#.####", c.middle);
    console::printAt(14, 47, ") * (");
    fieldAt(14, 52, 58, "#.####", c.output);
    console::printAt(14, 59, "-");
    fieldAt(14, 61, 66, "#.####", c.outputSquared);
    console::printAt(14, 67, ") * 4");
    console::printAt(17, 18, "= (");
    fieldAt(17, 21, 27, "+#.####", c.change);
    console::printAt(17, 28, ")");
}

void showInputChange(const NetworkState& state, int i, int m) {
    const InputChange c = inputChangeCalculation(state, i, m);
    drawResultFrame("connection from input neuron (", i, ") to middle neuron (", m);
    // A vertical line in column 13 sets off a panel on the left for the seven changes and their
    // sum. It comes after the result frame because its foot replaces a character of the rule on
    // row 21.
    codeAt(7, 13, 203);
    for (int row = 8; row <= 20; ++row) codeAt(row, 13, 186);
    codeAt(21, 13, 202);
    // These rules run from column 1 to 13, so their right ends replace pieces of the vertical line
    // and must be drawn after it.
    for (int row : {9, 17, 19})
        console::printAt(row, 1, repeated(1, 199) + repeated(11, 196) + repeated(1, 182));
    console::printAt(8, 3, repeated(1, kDelta) + " WEIGHTS");
    // Outputs 1 to 7 fill rows 10 to 16, exactly between the rules on rows 9 and 17.
    for (int o = 1; o <= kOutputs; ++o)
        fieldAt(9 + o, 3, 12, "+#.######", state.outputLayerChange[m][o]);
    fieldAt(18, 3, 12, "+#.######", c.sumOfChanges);
    console::printAt(20, 6, "SUM");

    console::printAt(11, 22, "= (");
    // From here the pieces are printed one after another, each starting where the last ended,
    // unlike the fixed fields of the other screen.
    console::locate(11, 25);
    console::printUsing("+#.##########", c.sumOfChanges);
    console::printText(") * (4/7) * (");
    console::printUsing("#.####", c.input);
    console::printText(") * (");
    console::printUsing("#.####", c.middle);
    console::printText(" - ");
    console::printUsing("#.####", c.middleSquared);
    console::printText(")");
    console::printAt(13, 22, "= (");
    fieldAt(13, 25, console::kColumns - 1, "+#.####", c.change, ")");

    // Starts on the vertical line and runs to column 80, parting the calculation from the
    // explanation below it.
    console::printAt(15, 13, repeated(1, 204) + repeated(66, 205) + repeated(1, 185));
    console::printAt(17, 27, "SUM " + repeated(1, kDelta) + " WEIGHTS is the sum of the changes");
    console::printAt(18, 27, "in  the weights leading into the middle");
    console::printAt(19, 27, "neuron from the output  neurons  below.");
}

}  // namespace

void OutputChangeCalculation(const NetworkState& state) {
    drawFormulaPhase(kOutputLayout, drawOutputFormula);
    const Connection c = designate(kOutputLayout);
    // Esc at the first question leaves at once, without waiting for another key.
    if (c.from == 0) return;
    showOutputChange(state, c.from, c.to);
    waitForKey();
}

void InputChangeCalculation(const NetworkState& state) {
    drawFormulaPhase(kInputLayout, drawInputFormula);
    const Connection c = designate(kInputLayout);
    if (c.from == 0) return;
    // This test must come before the result is shown: the bias neuron has no incoming weights, so
    // there is no change to work out for it. The notice waits for its own key, hence the return
    // without waitForKey().
    if (c.to > kMiddle) {
        BiasNeuronNotice("IT THEREFORE HAS NO INCOMING WEIGHTS", 23);
        return;
    }
    showInputChange(state, c.from, c.to);
    waitForKey();
}

}  // namespace demo
