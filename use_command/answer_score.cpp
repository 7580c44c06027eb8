/*
 * Turns tables of answers into report text: class counts, a confusion table with its accuracy, or
 * errors by output. The public functions return strings and print nothing. Answers are matched to
 * known rows by position, so both tables need the same shape. A row's class is the index of its
 * winning column, which also picks the class name, so there must be a name for each column.
 */
#include "use_command/answer_score.h"

#include "use/answer_classes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace use {
namespace {

// Four significant digits without trailing zeros: 0.41666 gives 0.4167 and 3.0 gives 3.
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

std::size_t classOf(const std::vector<double>& row) { return winningColumn(row); }

std::string padded(const std::string& text, std::size_t width, bool right) {
    // A text wider than the column is kept whole; the subtraction is made only where it cannot
    // wrap below zero.
    const std::string room(width > text.size() ? width - text.size() : 0, ' ');
    return right ? room + text : text + room;
}

}  // namespace

std::string classCountsText(const std::vector<std::string>& classes, const AnswerTable& answers) {
    std::vector<long> counts(classes.size());
    for (const std::vector<double>& row : answers) ++counts[classOf(row)];
    std::string text = "Records by class:";
    for (std::size_t k = 0; k < classes.size(); ++k)
        text += (k == 0 ? " " : ", ") + classes[k] + " " + std::to_string(counts[k]);
    return text + ".\n";
}

std::string classScoreText(const std::vector<std::string>& classes, const AnswerTable& answers,
                           const AnswerTable& known) {
    const std::size_t count = classes.size();
    std::vector<std::vector<long>> confusion(count, std::vector<long>(count));
    long right = 0;
    for (std::size_t r = 0; r < answers.size(); ++r) {
        const std::size_t truth = classOf(known[r]), answered = classOf(answers[r]);
        // Rows are the truth, columns the answer: with classes a, bee and c, a known bee answered
        // as c adds one to row 1, column 2.
        ++confusion[truth][answered];
        right += truth == answered ? 1 : 0;
    }
    const long total = static_cast<long>(answers.size());
    // No records give accuracy 0 instead of a division of 0 by 0.
    std::string text = "accuracy " + shortNumber(total == 0 ? 0.0 : double(right) / double(total)) +
                       " (" + std::to_string(right) + " of " + std::to_string(total) + ")\n";
    const std::string corner = "true \\ answered";
    std::size_t first = corner.size();
    for (const std::string& name : classes) first = std::max(first, name.size());
    text += padded(corner, first, false);
    std::vector<std::size_t> widths;
    for (std::size_t k = 0; k < count; ++k) {
        // Five places keep counts up to 99999 in line under short names; a longer name widens its
        // own column.
        widths.push_back(std::max<std::size_t>(classes[k].size(), 5));
        text += "  " + padded(classes[k], widths[k], true);
    }
    text += "\n";
    for (std::size_t t = 0; t < count; ++t) {
        text += padded(classes[t], first, false);
        for (std::size_t k = 0; k < count; ++k)
            text += "  " + padded(std::to_string(confusion[t][k]), widths[k], true);
        text += "\n";
    }
    return text;
}

std::string numberScoreText(const AnswerTable& answers, const AnswerTable& known) {
    // With no answers there are no outputs to loop over, so the mean below never divides by zero
    // records.
    const std::size_t outputs = answers.empty() ? 0 : answers[0].size();
    std::string text;
    for (std::size_t j = 0; j < outputs; ++j) {
        double sum = 0.0, largest = 0.0;
        for (std::size_t r = 0; r < answers.size(); ++r) {
            const double error = std::fabs(answers[r][j] - known[r][j]);
            sum += error;
            largest = std::max(largest, error);
        }
        text += "output " + std::to_string(j + 1) + ": mean absolute error " +
                shortNumber(sum / double(answers.size())) + ", largest " + shortNumber(largest) +
                "\n";
    }
    return text;
}

}  // namespace use
