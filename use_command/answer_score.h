// What use says of its answers: how many records went to each class, and how far the answers lie
// from the known ones (the worksheet's ANSWERS range) as an accuracy and a confusion table of
// classes, or as errors of numbers.
#pragma once

#include <string>
#include <vector>

namespace use {

using AnswerTable = std::vector<std::vector<double>>;  // a row per record, a column per output

// "Records by class: setosa 17, versicolor 16, virginica 17." A record's class is that of its
// largest output.
std::string classCountsText(const std::vector<std::string>& classes, const AnswerTable& answers);

// "accuracy A (R of N)", then the confusion table: a row per true class (the largest output of
// the known answer), a column per answered class, each headed by the class names.
std::string classScoreText(const std::vector<std::string>& classes, const AnswerTable& answers,
                           const AnswerTable& known);

// A line per output: its mean and its largest absolute error over the records.
std::string numberScoreText(const AnswerTable& answers, const AnswerTable& known);

}  // namespace use
