/*
 * Builds a Markdown sheet of questions and their answer key from the network states in
 * LessonSteps. pupilsSheet first works out the calculations for neuron 1, then appends the text
 * piece by piece, the answers in the order of the questions. Numbers in the answers go through the
 * formats of the analysis screens, so that a pupil finds the same digits there; sumByHand adds
 * those printed digits, which is why its sum can differ from the screen's. Nothing is written to
 * disk here: the caller gets the text.
 */
#include "demo/manual/pupils_sheet.h"

#include "console/console.h"
#include "demo/manual/figures.h"
#include "demo/screens/analysis/calculations.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace demo::manual {
namespace {

std::string shown(std::string_view format, float value) {
    return console::formatUsing(format, value);
}

// A value of the screen as a pupil copies it: its digits without the field's blanks.
std::string copied(std::string_view format, float value) {
    // Drops leading blanks only. The text must hold something else, as substr throws when
    // find_first_not_of finds nothing.
    const std::string text = shown(format, value);
    return text.substr(text.find_first_not_of(' '));
}

// The sum of shown values as a pupil adds their digits: exactly, in units of the last of
// `decimals` decimals, written with a sign as the screen writes a sum.
std::string sumByHand(const std::vector<std::string>& values, int decimals) {
    // Whole numbers keep the sum free of binary rounding. Sign and point are dropped, so each
    // value must show exactly `decimals` decimals: with 2, "+1.25" and "-0.50" become 125 and -50,
    // and their sum of 75 is written "+0.75". A value without digits makes stoll throw.
    long long units = 0;
    for (const std::string& value : values) {
        std::string digits;
        for (char c : value)
            if (c >= '0' && c <= '9') digits += c;
        const long long magnitude = std::stoll(digits);
        units += value.find('-') != std::string::npos ? -magnitude : magnitude;
    }
    long long scale = 1;
    for (int k = 0; k < decimals; ++k) scale *= 10;
    // Split without the sign, which is put back at the end: -50 units at 2 decimals have a whole
    // part of 0, which alone could not carry the minus.
    const long long whole = std::llabs(units) / scale, part = std::llabs(units) % scale;
    std::string fraction = std::to_string(part);
    // Puts back the zeros that to_string leaves out: 5 units at 2 decimals give "05". The part is
    // below the scale, so it is never longer than `decimals`, which must be at least 1.
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    return (units < 0 ? "-" : "+") + std::to_string(whole) + "." + fraction;
}

// The vector values of a calculation screen as the pupil reads them, and their sum by hand.
std::vector<std::string> vectorValuesOf(const TransferCalculation& c) {
    // The calculation counts from 1, the vector from 0: neuron j's value ends up at j - 1, which
    // the answer key allows for.
    std::vector<std::string> values;
    for (int j = 1; j <= c.count; ++j) values.push_back(copied("+##.########", c.vectorValue[j]));
    return values;
}

std::string joined(const std::vector<std::string>& values, std::string_view between) {
    std::string text;
    for (const std::string& value : values) {
        if (!text.empty()) text += between;
        text += value;
    }
    return text;
}

std::string answerOf(const NetworkState& state) {
    return outputName(winningOutput(state.outputTransfer));
}

}  // namespace

std::string pupilsSheet(const LessonSteps& steps) {
    const NetworkState& first = steps.first;
    const TransferCalculation middle = middleTransferCalculation(first, 1);
    const TransferCalculation output = outputTransferCalculation(first, 1);
    const OutputChange ownChange = outputChangeCalculation(first, 1, 1);
    const OutputChange otherChange = outputChangeCalculation(first, 1, 2);
    const InputChange inputChange = inputChangeCalculation(first, 1, 1);
    const InputChange randomChange = inputChangeCalculation(steps.firstRandom, 1, 1);
    const OutputChange randomOwnChange = outputChangeCalculation(steps.firstRandom, 1, 1);
    const std::vector<std::string> middleValues = vectorValuesOf(middle);
    const std::vector<std::string> outputValues = vectorValuesOf(output);
    const std::string seed = std::to_string(steps.seed);
    const std::string blue = copied("#.#####", first.outputTransfer[1]);
    // The 1.0f is BLUE's target in the first pattern, so this is right only for a state that has
    // just trained BLUE alone.
    const std::string error = copied("#.#####", 1.0f - first.outputTransfer[1]);
    // Neuron numbers, not values. On a tie the lower number stays, as the comparisons are strict.
    int most = 1, least = 1;
    for (int j = 1; j <= output.count; ++j) {
        if (output.vectorValue[j] > output.vectorValue[most]) most = j;
        if (output.vectorValue[j] < output.vectorValue[least]) least = j;
    }

    std::string t;
    t += "# Pupils' sheet: how a network learns to mix colours\n\n";
    t += "For the lesson of the project's README (\"A lesson\"): ORVALE2 started with `--seed " +
         seed +
         "`, the standard weights loaded with `8`, then `2` and at once `N` for one pattern step "
         "(BLUE alone), and any other key to stop. `4` opens the numerical analysis. Every number "
         "below is the program's own, drawn by the same program as the manual's figures; write "
         "your answers beside the questions.\n\n";

    // The questions are fixed text, with counts and claims that no code checks: four and six
    // vector values, seven changes, a result row of +0.0000. Go through them again when the layer
    // sizes, the standard weights or the screens' formats change.
    t += "## Questions\n\n";
    t += "**1. One step (screen 1: `4`, then `1`).**\n\n";
    t += "- a) Which input neurons have the transfer value 1, and why those?\n";
    t += "- b) Which output neuron has the largest transfer value? That is the network's answer: "
         "is it right?\n";
    t += "- c) How far is output neuron 1 (BLUE) from its target?\n\n";
    t += "**2. Middle neuron 1 (screen 4: `4`, then `1`).**\n\n";
    t += "- a) Multiply each TRANSFER VALUE by its CONNECTION WEIGHT. Which products are 0, and "
         "why?\n";
    t += "- b) Add up the four VECTOR VALUEs by hand and compare your sum with the screen's SUM.\n";
    t += "- c) Which number on screen 1 does the last row of screen 4 give again?\n\n";
    t += "**3. Output neuron 1 (screen 5: `5`, then `1`).**\n\n";
    t += "- a) Add up the six VECTOR VALUEs by hand. Your sum and the screen's SUM differ in the "
         "last digits: why?\n";
    t += "- b) Which middle neuron adds the most to the sum, and which one pulls it down the "
         "most?\n\n";
    t += "**4. A weight change (screen 6: `6`, `1`, `1`).**\n\n";
    t += "- a) Put the screen's numbers into (TARGET - OUTPUT) * (MIDDLE) * (OUTPUT - OUTPUT²) * 4 "
         "and work the change out.\n";
    t += "- b) Now the connection from middle neuron 1 to output neuron 2 (RED): `6`, `1`, `2`. Is "
         "the change positive or negative, and why?\n\n";
    t += "**5. A change too small to see (screen 7: `7`, `1`, `1`).**\n\n";
    t += "- a) The result row says +0.0000. Work the change out from the row above it: is it "
         "really 0?\n";
    t += "- b) The left panel lists seven changes. Where else in the numerical analysis do they "
         "stand?\n\n";
    t += "**6. The next step (`2`, then `N`; stop with another key).**\n\n";
    t += "- a) Which pattern does this step train, and what does the network answer?\n";
    t += "- b) On screen 1 now, which output is near 1?\n\n";
    t += "**7. Random weights (`9`, a key, then `2`, `N`, stop, `4`).**\n\n";
    t += "- a) What does the network with random weights answer for BLUE alone?\n";
    t += "- b) Screens 6 and 7 for the connections from neuron 1 (`6`, `1`, `1` and `7`, `1`, "
         "`1`): how big are the changes now, and why are they so much larger than with the "
         "standard weights?\n\n";
    t += "**8. Full speed (`2`, then `+` until the pace is 100000 a second).**\n\n";
    t += "- a) In which cycle does the network first answer all seven patterns right (the truth "
         "cycle on the panel)?\n";
    t += "- b) Stop the run: what does the quiz (`3`) score now?\n\n";

    t += "## Answer key\n\n";
    t += "1. a) Input 1 (BLUE), the colour of the pattern, and input 4, the bias input, which is "
         "always 1. b) Output neuron 1, BLUE, with " +
         blue + ": the answer is " + answerOf(first) +
         (winningOutput(first.outputTransfer) == 1 ? ", right" : ", wrong") +
         ". c) Its target is 1.00000, so " + blue + " is " + error + " short of it.\n";
    // The 8 given to sumByHand is the number of decimals in the format that vectorValuesOf uses;
    // the two must change together.
    t += "2. a) The products of inputs 2 and 3 (RED and YELLOW), whose transfer values are 0. b) " +
         joined(middleValues, " ") + " = " + sumByHand(middleValues, 8) +
         " by hand; the screen's SUM is " + copied("+##.########", middle.vectorSum) +
         " (see 3 a). c) The transfer value of middle neuron 1: " +
         copied("#.#####", first.middleTransfer[1]) + ".\n";
    // outputValues[1] is the second neuron's value, quoted just as an example of eight decimals.
    // The words "its weight is negative" are fixed and hold while the smallest value is below 0,
    // since transfer values are not negative.
    t += "3. a) " + joined(outputValues, " ") + " = " + sumByHand(outputValues, 8) +
         " by hand; the screen says " + copied("+##.########", output.vectorSum) +
         ". The program works in single precision: each number holds about seven significant "
         "digits, so the eighth decimal of a value such as " +
         outputValues[1] +
         " is beyond what it holds, and the program adds the products as it holds them, not as "
         "they are printed. b) Middle neuron " +
         std::to_string(most) + " adds the most, " + outputValues[most - 1] + "; neuron " +
         std::to_string(least) + " pulls the sum down the most, " + outputValues[least - 1] +
         " (its weight is negative). The sum gives " + copied("#.#####", first.outputTransfer[1]) +
         ", screen 1's value.\n";
    // The sign rule holds because the middle value and OUTPUT - OUTPUT² are not negative for
    // values from 0 to 1, which leaves the sign to TARGET - OUTPUT.
    t += "4. a) (" + copied("#.####", ownChange.target) + " - " +
         copied("#.####", ownChange.output) + ") * (" + copied("#.####", ownChange.middle) +
         ") * (" + copied("#.####", ownChange.output) + " - " +
         copied("#.####", ownChange.outputSquared) +
         ") * 4 = " + copied("+#.####", ownChange.change) + " (" +
         copied("+#.########", ownChange.change) +
         " before rounding to four decimals). b) Negative: the screen shows " +
         copied("+#.####", otherChange.change) + ", the change is " +
         copied("+#.########", otherChange.change) + ". RED's target is 0, so its output " +
         copied("#.####", otherChange.output) +
         " must come down, and the weight shrinks. A target of 1 gives a change of 0 or more, a "
         "target of 0 one of 0 or less.\n";
    // Ten decimals show what the screen's four hide: a change of 0.00004, for example, is printed
    // there as 0.0000.
    t += "5. a) (" + copied("+#.##########", inputChange.sumOfChanges) + ") * (4/7) * (" +
         copied("#.####", inputChange.input) + ") * (" + copied("#.####", inputChange.middle) +
         " - " + copied("#.####", inputChange.middleSquared) +
         ") = " + copied("+#.##########", inputChange.change) +
         ": not 0, but smaller than the 0.00005 that four decimals can show. The standard weights "
         "already answer BLUE well, so the errors, and with them the changes, are small. b) On "
         "screen 3, in column WEIGHT1 of the OUTPUT rows (rounded to four decimals there), and "
         "each on screen 6 for middle neuron 1 and its output neuron.\n";
    // steps.second must be the state right after the second pattern step, as both the answer and
    // RED's output are read from its last forward pass.
    t += "6. a) Pattern 2, RED alone: the network answers " + answerOf(steps.second) +
         ". b) Output neuron 2, RED, with " + copied("#.#####", steps.second.outputTransfer[2]) +
         ".\n";
    t += "7. a) With the random weights of seed " + seed + " it answers " +
         answerOf(steps.firstRandom) + " (BLUE's output is " +
         copied("#.#####", steps.firstRandom.outputTransfer[1]) +
         "): it can only guess. b) Screen 6 shows " + copied("+#.####", randomOwnChange.change) +
         " and screen 7 " + copied("+#.####", randomChange.change) +
         ": the outputs are far from their targets, and the changes grow with the errors.\n";
    t += "8. a) In cycle " + std::to_string(steps.randomTruthCycle) +
         " (from the random weights of seed " + seed +
         "); the stop then shows \"WEIGHTS SAVED AT TRUTH CYCLE IN FILE 0\". b)";
    // The loop variable has to be a reference: comparing addresses finds the first entry, and a
    // copy would never match, putting a comma before the first score. With no quizzes the body
    // does not run, so front() is not called on an empty list.
    for (const LessonSteps::Quiz& quiz : steps.quizzes)
        t += (&quiz == &steps.quizzes.front() ? " " : ", ") + std::to_string(quiz.score) +
             " / 7 at the end of cycle " + std::to_string(quiz.cycle);
    t += ".\n";
    return t;
}

}  // namespace demo::manual
