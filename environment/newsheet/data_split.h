// newsheet DEST --from FILE.csv: one data set's CSV file made into the ranges of a whole run:
// the training records, the test records' inputs, room for their answers, their known answers
// and, for a column of class names, the classes in the order of their output columns.
#pragma once

#include "environment/newsheet/range_sources.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace environment {

struct SplitRequest {
    std::string csvPath;
    unsigned outputs = 0;     // the last columns that are outputs (--outputs), or 0 with classes
    std::string classColumn;  // its heading or its number from 1 (--classes), or ""
    double testShare = 0.0;   // 0 without --test: every record trains and is tested
    std::uint64_t seed = 1;
    bool header = false;  // leave out a first row of labels, which may name the class column
};

struct NamedContent {
    std::string name;
    RangeContent content;
};

// "1/3" or "0.25": a share above 0 and below 1; nullopt for anything else.
std::optional<double> testShareOf(const std::string& text);

// The ranges TRAINDATA (inputs, then outputs; one 0/1 output per class), TESTDATA, RESULTS
// (empty), ANSWERS and, with a class column, CLASSES (one row of the class names in the order
// they first appear in the file). The records are shuffled by the seed; the first share of them
// become the test records, the rest the training records. nullopt after a message on err that
// names the file and, for a cell, its line and column.
std::optional<std::vector<NamedContent>> splitDataSet(const SplitRequest& request,
                                                      std::ostream& err);

}  // namespace environment
