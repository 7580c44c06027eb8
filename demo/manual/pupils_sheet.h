// The pupils' sheet of the lesson: questions on the screens of its steps and an answer key, the
// answers the program's own numbers.
#pragma once

#include "demo/engine/network.h"

#include <string>
#include <vector>

namespace demo::manual {

// The network at the steps the lesson looks at.
struct LessonSteps {
    NetworkState first;        // the first pattern step from the standard weights (key "8")
    NetworkState second;       // the step after it, pattern 2
    NetworkState firstRandom;  // the first pattern step from the random weights of key "9"
    int seed = 0;              // the seed of those random weights
    int randomTruthCycle = 0;  // the truth cycle of training on from them
    // The quiz's scores at the ends of cycles of that training after the truth cycle.
    struct Quiz {
        int cycle = 0, score = 0;
    };
    std::vector<Quiz> quizzes;
};

// The sheet in Markdown.
std::string pupilsSheet(const LessonSteps& steps);

}  // namespace demo::manual
