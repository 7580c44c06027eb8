// The score of answers against known ones, counted by hand.
#include "use_command/answer_score.h"

#include <gtest/gtest.h>

namespace {

using use::AnswerTable;

// Eight records of three classes; the answers' largest outputs, against the known ones:
//   true a: a, a, b        true b: b, c        true c: c, c, a
// so 5 of 8 are right, and a tie (record 4: 0.4 and 0.4) goes to the later class.
const std::vector<std::string> kClasses = {"a", "bee", "c"};
const AnswerTable kKnown = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0},
                            {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
const AnswerTable kAnswers = {{0.9, 0.1, 0.0}, {0.6, 0.5, 0.2}, {0.2, 0.7, 0.1},  {0.4, 0.4, 0.1},
                              {0.1, 0.3, 0.5}, {0.0, 0.0, 0.9}, {0.3, 0.3, 0.31}, {0.8, 0.1, 0.1}};

TEST(AnswerScore, CountsTheClassesAndTheirConfusion) {
    EXPECT_EQ(use::classCountsText(kClasses, kAnswers), "Records by class: a 3, bee 2, c 3.\n");
    EXPECT_EQ(use::classScoreText(kClasses, kAnswers, kKnown),
              "accuracy 0.625 (5 of 8)\n"
              "true \\ answered      a    bee      c\n"
              "a                    2      1      0\n"
              "bee                  0      1      1\n"
              "c                    1      0      2\n");
}

TEST(AnswerScore, MeasuresTheErrorsOfNumbers) {
    const AnswerTable known = {{1.0, 10.0}, {2.0, 20.0}, {3.0, 30.0}};
    const AnswerTable answers = {{1.5, 10.0}, {2.0, 17.0}, {2.25, 30.5}};
    EXPECT_EQ(use::numberScoreText(answers, known),
              "output 1: mean absolute error 0.4167, largest 0.75\n"
              "output 2: mean absolute error 1.167, largest 3\n");
}

}  // namespace
