/*
 * Turns one NetworkState into SVG figures: a graph of the transfer function and diagrams of the
 * analysis screens. manualFigures is the way in; the functions it calls each fill an Svg of their
 * own and pass it to figureOf. The diagrams draw connections before neurons, so that the circles
 * cover the lines' ends. The state is only read and must hold a finished pattern step, as the
 * transfer values, targets and changes come from it. Neurons count from 1, so entry 0 of the
 * tables is a filler.
 */
#include "demo/manual/figures.h"

#include "console/console.h"
#include "demo/manual/svg.h"
#include "demo/screens/analysis/calculations.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

namespace demo::manual {
namespace {

// The sign of a value picks between these two, zero counting as positive. kPositive also draws the
// transfer curve and the connection of a worked-out change, whatever its sign.
constexpr const char* kPositive = "#2b5fd9";
constexpr const char* kNegative = "#d62828";
constexpr const char* kRule = "#999";
constexpr const char* kBias = "#ccc";

constexpr const char* kInputNames[kInputs + 1] = {"", "BLUE", "RED", "YELLOW", "BIAS"};
constexpr const char* kOutputNames[kOutputs + 1] = {"",       "BLUE",  "RED",    "YELLOW",
                                                    "VIOLET", "GREEN", "ORANGE", "BROWN"};
// Inputs 1 to 3 take their colours from here too, so the first three outputs must stay in the
// inputs' order.
constexpr const char* kColours[kOutputs + 1] = {"",        "#2b5fd9", "#d62828", "#f2c200",
                                                "#8e44ad", "#2e9e45", "#f07f13", "#8b5a2b"};

std::string shown(std::string_view format, float value) {
    return console::formatUsing(format, value);
}

// Call it after the last drawing call: the document and the crossed texts are taken from the Svg
// as it stands then.
Figure figureOf(std::string fileName, const Svg& svg) {
    return {std::move(fileName), svg.document(), svg.crossedTexts()};
}

std::string numbered(int k) { return "(" + std::to_string(k) + ")"; }

struct Point {
    double x, y;
};

// Where the network diagram puts each neuron, below the layers' names.
Point inputAt(int k) { return {110, 85 + (k - 1) * 100.0}; }
// The spacings differ so that the columns end almost level: input 4 at 385, middle neuron 6 at 60
// + 5 * 66 = 390, output 7 at 55 + 6 * 56 = 391.
Point middleAt(int k) { return {380, 60 + (k - 1) * 66.0}; }
Point outputAt(int k) { return {650, 55 + (k - 1) * 56.0}; }

void neuron(Svg& svg, Point p, int number, std::string_view fill) {
    svg.circle(p.x, p.y, 15, fill);
    svg.text(p.x, p.y + 5, std::to_string(number),
             {.size = 13, .anchor = Anchor::Middle, .colour = "#fff", .bold = true, .halo = false});
}

// A neuron with lines of text below it.
void neuronWithText(Svg& svg, Point p, int number, std::string_view fill,
                    std::initializer_list<std::string> lines) {
    neuron(svg, p, number, fill);
    double y = p.y + 36;
    for (const std::string& line : lines) {
        svg.text(p.x, y, line, {.anchor = Anchor::Middle});
        y += 18;
    }
}

// The connection whose change a screen works out, the change written above it.
void changedConnection(Svg& svg, Point from, Point to, const std::string& label) {
    // Both ends must be at the same height, as the label is placed by from.y alone. Callers draw
    // the two neurons afterwards, over the line's ends.
    svg.line(from.x, from.y, to.x, to.y, kPositive, 2);
    svg.text((from.x + to.x) / 2, from.y - 10, label,
             {.size = 13, .anchor = Anchor::Middle, .bold = true});
}

void caption(Svg& svg, double y, std::string_view text) {
    svg.text(20, y, text, {.size = 13, .colour = "#333"});
}

// The three layers with their names; connections first, so the neurons cover their ends.
template <typename Connection>
void network(Svg& svg, Connection connection) {
    // The callback gets true for this layer and false for the next. No connection leads into the
    // middle layer's bias neuron, so this loop stops at kMiddle while the next starts from
    // kMiddleWithBias neurons: 4 * 5 + 6 * 7 = 62 connections.
    for (int i = 1; i <= kInputs; ++i)
        for (int m = 1; m <= kMiddle; ++m) connection(svg, true, i, m, inputAt(i), middleAt(m));
    for (int m = 1; m <= kMiddleWithBias; ++m)
        for (int o = 1; o <= kOutputs; ++o) connection(svg, false, m, o, middleAt(m), outputAt(o));
    for (int i = 1; i <= kInputs; ++i) {
        neuron(svg, inputAt(i), i, i == kInputs ? kBias : kColours[i]);
        svg.text(inputAt(i).x - 24, inputAt(i).y + 5, kInputNames[i], {.anchor = Anchor::End});
    }
    for (int m = 1; m <= kMiddleWithBias; ++m)
        neuron(svg, middleAt(m), m, m == kMiddleWithBias ? kBias : "#555");
    for (int o = 1; o <= kOutputs; ++o) {
        neuron(svg, outputAt(o), o, kColours[o]);
        svg.text(outputAt(o).x + 24, outputAt(o).y + 5, kOutputNames[o]);
    }
    svg.text(inputAt(1).x, 20, "INPUT", {.anchor = Anchor::Middle, .bold = true});
    svg.text(middleAt(1).x, 20, "MIDDLE", {.anchor = Anchor::Middle, .bold = true});
    svg.text(outputAt(1).x, 20, "OUTPUT", {.anchor = Anchor::Middle, .bold = true});
}

void plainConnection(Svg& svg, bool, int, int, Point from, Point to) {
    svg.line(from.x, from.y, to.x, to.y, "#ddd");
}

// The height of 560 fits five middle neurons: the table starts at 426, its last row is at 426 + 5
// * 18 = 516 and the caption at 546. More neurons need a taller Svg.
Figure transferFunction(const NetworkState& state) {
    Svg svg(760, 560);
    const double left = 70, right = 720, top = 50, bottom = 350;
    // From graph values to SVG units: a sum of -8 lands on 70, 0 on 395, 8 on 720. SVG counts y
    // downwards, so a transfer value of 0 is at 350 and 1 at 50.
    auto x = [&](double s) { return left + (s + 8.0) / 16.0 * (right - left); };
    auto y = [&](double t) { return bottom - t * (bottom - top); };
    for (int s = -8; s <= 8; s += 2) {
        svg.line(x(s), top, x(s), bottom, s == 0 ? kRule : "#eee");
        svg.text(x(s), bottom + 18, std::to_string(s), {.size = 12, .anchor = Anchor::Middle});
    }
    // Between the rules of 0 and 1 only ticks, so that no line runs through the neurons' numbers.
    for (int k = 0; k <= 4; ++k) {
        const double t = k / 4.0;
        if (k == 0 || k == 4)
            svg.line(left, y(t), right, y(t), kRule);
        else
            svg.line(left - 4, y(t), left, y(t), kRule);
        svg.text(left - 8, y(t) + 4, shown("#.##", static_cast<float>(t)),
                 {.size = 12, .anchor = Anchor::End});
    }
    // 321 points, 0.05 apart. Each s is worked out from k, not by adding 0.05 again and again, so
    // rounding errors do not pile up towards the right end.
    std::vector<std::pair<double, double>> curve;
    for (int k = 0; k <= 320; ++k) {
        const float s = -8.0f + static_cast<float>(k) * 0.05f;
        curve.emplace_back(x(s), y(transfer(s)));
    }
    svg.polyline(curve, kPositive, 2.5);
    svg.text(left, top - 16, "TRANSFER VALUE = 1 / ( 1 + 1 / EXP ( VECTOR SUM ))",
             {.size = 13, .bold = true});
    svg.text((left + right) / 2, bottom + 40, "VECTOR SUM", {.anchor = Anchor::Middle});
    // The middle neurons of the step: where they sit on the curve, each numbered on the curve's
    // lower right (a number close to another's goes below it), and their numbers in a table below.
    const double tableTop = bottom + 76;
    const double columns[] = {left, left + 150, left + 290};
    const char* heads[] = {"MIDDLE NEURON", "VECTOR SUM", "TRANSFER VALUE"};
    for (int k = 0; k < 3; ++k)
        svg.text(columns[k], tableTop, heads[k], {.size = 12, .bold = true});
    std::vector<Point> numbers;
    for (int m = 1; m <= kMiddle; ++m) {
        const float s = state.middleVectorSum[m];
        const float t = state.middleTransfer[m];
        const double row = tableTop + 18 * m;
        svg.text(columns[0] + 36, row, numbered(m), {.size = 12});
        svg.text(columns[1], row, shown("+####.####", s), {.size = 12});
        svg.text(columns[2] + 24, row, shown("#.#####", t), {.size = 12});
        // A sum beyond the axes keeps its row in the table but gets no dot or number; exactly -8
        // or 8 is still drawn.
        if (s < -8.0f || s > 8.0f) continue;
        svg.circle(x(s), y(t), 5, "#555", "#fff");
        Point at{x(s) + 7, y(t) + 15};
        // Numbers collide when they are less than 10 apart across and less than 12 apart down; the
        // new one then goes 12 below the other. Next to a number at 200, one wanted at 205 moves
        // to 212. There it may meet a third, so the list is gone through again until a pass moves
        // nothing.
        for (bool moved = true; moved;) {
            moved = false;
            for (const Point& taken : numbers) {
                if (std::fabs(taken.x - at.x) < 10 && std::fabs(taken.y - at.y) < 12) {
                    at.y = taken.y + 12;
                    moved = true;
                }
            }
        }
        numbers.push_back(at);
        svg.text(at.x, at.y, std::to_string(m), {.size = 11, .colour = "#333"});
    }
    caption(svg, tableTop + 18 * kMiddle + 30, "Grey dots: the middle neurons of the step.");
    return figureOf("transfer-function.svg", svg);
}

Figure transferValues(const NetworkState& state) {
    // The values stand where no connection runs: beside the inputs' and outputs' names, above
    // the upper middle neurons and below the lower ones.
    Svg svg(860, 470);
    network(svg, plainConnection);
    for (int i = 1; i <= kInputs; ++i)
        svg.text(inputAt(i).x - 24, inputAt(i).y + 22, shown("#.#####", state.inputTransfer[i]),
                 {.size = 12, .anchor = Anchor::End});
    for (int m = 1; m <= kMiddleWithBias; ++m) {
        // Of six neurons, 1 to 3 get the value above and 4 to 6 below. The distance below is
        // larger because y is the baseline, from which the digits rise.
        const double y = m <= kMiddleWithBias / 2 ? middleAt(m).y - 20 : middleAt(m).y + 30;
        svg.text(middleAt(m).x, y, shown("#.#####", state.middleTransfer[m]),
                 {.size = 12, .anchor = Anchor::Middle});
    }
    // Outputs and targets fit together only while currentPattern is still the pattern of the last
    // forward pass.
    const int pattern = state.currentPattern;
    for (int o = 1; o <= kOutputs; ++o)
        svg.text(outputAt(o).x + 24, outputAt(o).y + 21,
                 shown("#.#####", state.outputTransfer[o]) + "  target " +
                     shown("#.#####", state.patternTarget[pattern][o]),
                 {.size = 11});
    caption(svg, 455,
            "Screen 1: the transfer value of every neuron in the step's forward pass, and the "
            "targets.");
    return figureOf("screen-1.svg", svg);
}

// Screens 2 and 3: every connection drawn as wide as its value is large, blue when positive.
template <typename ValueOf>
Figure connectionSizes(const char* fileName, std::string_view format, const std::string& text,
                       ValueOf valueOf) {
    // One maximum for both layers, so that widths compare across the whole figure. These loops
    // must cover the connections that network() draws, or one left out could come out wider than
    // the scale's end.
    float largest = 0;
    for (int i = 1; i <= kInputs; ++i)
        for (int m = 1; m <= kMiddle; ++m)
            largest = std::max(largest, std::fabs(valueOf(true, i, m)));
    for (int m = 1; m <= kMiddleWithBias; ++m)
        for (int o = 1; o <= kOutputs; ++o)
            largest = std::max(largest, std::fabs(valueOf(false, m, o)));
    Svg svg(760, 475);
    network(svg, [&](Svg& s, bool inputLayer, int from, int to, Point a, Point b) {
        const float value = valueOf(inputLayer, from, to);
        // A zero still shows as a line of 0.3, the largest value gets 6.3, and half the largest
        // 0.3 + 3 = 3.3. If the values are all 0, the test avoids dividing 0 by 0.
        const double width = largest > 0 ? 0.3 + 6.0 * std::fabs(value) / largest : 0.3;
        s.line(a.x, a.y, b.x, b.y, value < 0 ? kNegative : kPositive, width);
    });
    caption(svg, 440, text);
    caption(svg, 462,
            "Blue: positive, red: negative; the wider, the larger. Largest: " +
                shown(format, largest) + ".");
    return figureOf(fileName, svg);
}

// Screens 4 and 5: the neurons below, each through its weight into the chosen neuron.
Figure transferCalculation(const char* fileName, const TransferCalculation& c, bool outputLayer,
                           const NetworkState& state) {
    // The height follows the number of rows: 366 for 4, 490 for 6. The target stands halfway down
    // them: for 4 rows, from 60 to 246, at 60 + 3 * 31 = 153.
    Svg svg(760, 118 + c.count * 62);
    const Point target{600, 60 + (c.count - 1) * 31.0};
    // The calculation does not say which neuron it is for. The number, colour, transfer value and
    // heading here take it to be neuron 1, so callers must pass the calculation of that one.
    const int n = 1;
    // Each connection runs level, its numbers above it, before it turns to the neuron.
    const double bend = 440;
    for (int j = 1; j <= c.count; ++j) {
        const Point from{90, 60 + (j - 1) * 62.0};
        svg.polyline({{from.x, from.y}, {bend, from.y}, {target.x, target.y}},
                     c.weight[j] < 0 ? kNegative : kPositive, 1.5);
        svg.text(from.x + 40, from.y - 7,
                 "x " + shown("+##.########", c.weight[j]) + " = " +
                     shown("+##.########", c.vectorValue[j]),
                 {.size = 12});
    }
    for (int j = 1; j <= c.count; ++j) {
        const Point from{90, 60 + (j - 1) * 62.0};
        // The last row is the bias neuron in both layers, as the bias is numbered after the
        // others.
        const bool bias = j == c.count;
        neuron(svg, from, j, bias ? kBias : outputLayer ? "#555" : kColours[j]);
        svg.text(from.x, from.y + 32, shown("#.########", c.transfer[j]),
                 {.size = 12, .anchor = Anchor::Middle});
    }
    neuron(svg, target, n, outputLayer ? kColours[n] : "#555");
    const float value = outputLayer ? state.outputTransfer[n] : state.middleTransfer[n];
    svg.text(target.x + 24, target.y - 4, "SUM " + shown("+##.########", c.vectorSum),
             {.size = 12});
    svg.text(target.x + 24, target.y + 14, "-> " + shown("#.#####", value),
             {.size = 12, .bold = true});
    svg.text(90, 22, outputLayer ? "MIDDLE NEURONS" : "INPUT NEURONS", {.bold = true});
    svg.text(target.x, 22, outputLayer ? "OUTPUT NEURON (1)" : "MIDDLE NEURON (1)",
             {.anchor = Anchor::Middle, .bold = true});
    caption(svg, 86 + c.count * 62,
            std::string(outputLayer ? "Screen 5" : "Screen 4") +
                ": TRANSFER VALUE x CONNECTION WEIGHT = VECTOR VALUE on each connection;");
    caption(svg, 106 + c.count * 62,
            "their SUM goes through 1 / ( 1 + 1 / EXP ( SUM )), the transfer function.");
    return figureOf(fileName, svg);
}

Figure outputChange(const NetworkState& state) {
    const OutputChange c = outputChangeCalculation(state, 1, 1);
    Svg svg(760, 250);
    const Point middle{150, 90}, output{560, 90};
    changedConnection(svg, middle, output, "\u03b4 WEIGHT = " + shown("+#.####", c.change));
    neuronWithText(svg, middle, 1, "#555", {"MIDDLE " + shown("#.####", c.middle)});
    neuronWithText(svg, output, 1, kColours[1],
                   {"OUTPUT " + shown("#.####", c.output), "TARGET " + shown("#.####", c.target)});
    svg.text(20, 180, "\u03b4 WEIGHT = (TARGET - OUTPUT) * (MIDDLE) * (OUTPUT - OUTPUT\u00b2) * 4");
    // Repeats the formula above with numbers in the same places, so the two rows must change
    // together. The numbers are rounded, so working the row out by hand can miss the last digit of
    // the result.
    svg.text(20, 202,
             "         = (" + shown("#.####", c.target) + " - " + shown("#.####", c.output) +
                 ") * (" + shown("#.####", c.middle) + ") * (" + shown("#.####", c.output) + " - " +
                 shown("#.####", c.outputSquared) + ") * 4 = " + shown("+#.####", c.change));
    caption(svg, 238,
            "Screen 6: the change of the weight from middle neuron (1) to output neuron (1).");
    return figureOf("screen-6.svg", svg);
}

Figure inputChange(const NetworkState& state) {
    const InputChange c = inputChangeCalculation(state, 1, 1);
    Svg svg(760, 470);
    const Point input{90, 200}, middle{330, 200};
    // The connections fan out past the middle neuron's numbers and run level under their changes.
    const double fanFrom = 440, fanTo = 520;
    for (int o = 1; o <= kOutputs; ++o) {
        const Point out{640, 40 + (o - 1) * 53.0};
        const float change = state.outputLayerChange[1][o];
        // Level to 440, sloping to 520, then level to 640. A line reaches no output neuron but its
        // own, so that neuron can be drawn in the same loop, right after it.
        svg.polyline({{middle.x, middle.y}, {fanFrom, middle.y}, {fanTo, out.y}, {out.x, out.y}},
                     change < 0 ? kNegative : kPositive, 1.5);
        svg.text((fanTo + out.x) / 2, out.y - 6, shown("+#.######", change),
                 {.size = 12, .anchor = Anchor::Middle});
        neuron(svg, out, o, kColours[o]);
        svg.text(out.x + 24, out.y + 5, kOutputNames[o], {.size = 12});
    }
    changedConnection(svg, input, middle, "CHANGE = " + shown("+#.####", c.change));
    neuronWithText(svg, input, 1, kColours[1], {"INPUT " + shown("#.####", c.input)});
    neuronWithText(svg, middle, 1, "#555",
                   {"MIDDLE " + shown("#.####", c.middle),
                    "SUM \u03b4 WEIGHTS " + shown("+#.######", c.sumOfChanges)});
    svg.text(20, 410, "CHANGE = (SUM \u03b4 WEIGHTS) * (4/N) * (INPUT) * (MIDDLE - MIDDLE\u00b2)");
    // The sum gets ten decimals here and six in the diagram, as it can be very small. The 4/7 is
    // fixed text and does not follow kOutputs.
    svg.text(20, 432,
             "       = (" + shown("+#.##########", c.sumOfChanges) + ") * (4/7) * (" +
                 shown("#.####", c.input) + ") * (" + shown("#.####", c.middle) + " - " +
                 shown("#.####", c.middleSquared) + ") = " + shown("+#.####", c.change));
    caption(svg, 460,
            "Screen 7: the change of the weight from input neuron (1) to middle neuron (1).");
    return figureOf("screen-7.svg", svg);
}

}  // namespace

// o is not checked. The text is a constant, so the caller does not free it.
const char* outputName(int o) { return kOutputNames[o]; }

std::vector<Figure> manualFigures(const NetworkState& state) {
    // Holding the state by reference is enough, as both lambdas are used before the function
    // returns. The weights are those from before the step's change, so they fit the transfer
    // values drawn in the other figures.
    auto weight = [&state](bool inputLayer, int from, int to) {
        return priorWeight(state, inputLayer, from, to);
    };
    auto change = [&state](bool inputLayer, int from, int to) {
        return lastChange(state, inputLayer, from, to);
    };
    // The braces run the calls from top to bottom. The flag of transferCalculation must match its
    // calculation, false for a middle neuron and true for an output neuron, or headings, colours
    // and value come from the wrong layer.
    return {
        transferFunction(state),
        transferValues(state),
        connectionSizes("screen-2.svg", "+##.###",
                        "Screen 2: the weight of every connection as it was in the forward pass.",
                        weight),
        connectionSizes("screen-3.svg", "+##.####",
                        "Screen 3: the change the step added to the weight of every connection.",
                        change),
        transferCalculation("screen-4.svg", middleTransferCalculation(state, 1), false, state),
        transferCalculation("screen-5.svg", outputTransferCalculation(state, 1), true, state),
        outputChange(state),
        inputChange(state),
    };
}

}  // namespace demo::manual
