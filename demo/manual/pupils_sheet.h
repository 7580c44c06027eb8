// The pupils' sheet of the lesson: questions on the screens of its steps and an answer key, the
// answers the program's own numbers.
#pragma once

#include "demo/engine/network.h"

#include <string>

namespace demo::manual {

// The network at the steps the lesson looks at.
struct LessonSteps {
    NetworkState first;        // the first pattern step from the standard weights (key "8")
    NetworkState second;       // the step after it, pattern 2
    NetworkState firstRandom;  // the first pattern step from the random weights of key "9"
    int seed = 0;              // the seed of those random weights
    int randomTruthCycle = 0;  // the truth cycle of training on from them
    int quizCycle = 0;         // a cycle of that training after the truth cycle
    int quizScore = 0;         // the quiz's score at its end
};

// The sheet in Markdown.
std::string pupilsSheet(const LessonSteps& steps);

}  // namespace demo::manual
