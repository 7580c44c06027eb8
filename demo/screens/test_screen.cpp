/*
 * Quizzes the network on the seven colour combinations and shows its score. For each question in
 * the table, runTest prints the prompt, evaluates the three inputs, prints the winning output's
 * colour word and ticks the row if that output is the expected one. The box is drawn first because
 * its blanks would wipe out the questions.
 */
#include "demo/screens/test_screen.h"

#include "console/console.h"
#include "demo/screens/frame.h"

#include <string>

namespace demo {
namespace {

struct Question {
    int row;
    const char* prompt;
    float blue, red, yellow;
    int expected;  // the output neuron of the right answer
};

// The outputs are numbered in the order of the questions: blue plus yellow, inputs 1, 0, 1,
// expects output 5, whose word is green.
constexpr Question kQuestions[kPatterns] = {
    {11, "Blue by itself gives ", 1, 0, 0, 1},
    {12, "Red by itself gives ", 0, 1, 0, 2},
    {13, "Yellow by itself gives ", 0, 0, 1, 3},
    {14, "Blue plus red gives ", 1, 1, 0, 4},
    {15, "Blue plus yellow gives ", 1, 0, 1, 5},
    {16, "Red plus yellow gives ", 0, 1, 1, 6},
    {17, "Blue plus red plus yellow gives ", 1, 1, 1, 7},
};

// Outputs count from 1, so slot 0 only keeps the index equal to the output's number.
constexpr const char* kAnswerWords[kOutputs + 1] = {"",       "blue",  "red",    "yellow",
                                                    "violet", "green", "orange", "brown"};

void drawQuizBox() {
    const std::string blanks(45, ' ');
    for (int row = 9; row <= 18; ++row) console::printAt(row, 19, blanks);
    const std::string rule(45, '\xC4');
    console::printAt(9, 18, "\xDA" + rule + "\xBF");
    for (int row = 10; row <= 18; ++row) {
        console::printAt(row, 18, "\xB3");
        console::printAt(row, 64, "\xB3");
    }
    console::printAt(19, 18, "\xC0" + rule + "\xD9");
}

}  // namespace

void runTest(const NetworkState& state) {
    console::setColour(0, 0);
    clearWorkArea();
    console::setColour(15, 1);
    drawQuizBox();
    float score = 0;
    for (const Question& q : kQuestions) {
        console::printAt(q.row, 22, q.prompt);
        const int answer = winningOutput(evaluateWithPriorWeights(state, q.blue, q.red, q.yellow));
        console::printText(std::string(kAnswerWords[answer]) + ".", console::Ending::LineEnd);
        if (answer == q.expected) {
            score += 1;
            console::setColour(4, 1);
            console::printAt(q.row, 20, "\xFB");
            // Back to white, or the next prompt would be printed in the tick's red.
            console::setColour(15, 1);
        }
    }
    console::setColour(15, 0);
    console::printAt(7, 34, "SCORE = ");
    console::printNumber(score);
    console::printText("/ 7", console::Ending::LineEnd);
    // 31 is 15 plus 16: bright white with the blink bit set.
    console::setColour(31, 0);
    console::printAt(21, 35, "HOW AM I DOING?");
    flushKeys();
    waitForKey();
}

}  // namespace demo
