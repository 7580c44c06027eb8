// A training run's learning curve: a point per cycle, written as a CSV history and drawn as an
// SVG plot (the errors on a log scale) for a browser or a document.
#pragma once

#include "environment/network/training.h"

#include <string>
#include <vector>

namespace environment {

struct CurvePoint {
    long cycle = 0;  // of the file, earlier runs included
    double averageError = 0.0;
    double largestError = 0.0;
    int withinTolerance = 0;
    double seconds = 0.0;  // since this run began
};

using LearningCurve = std::vector<CurvePoint>;

// "cycle,average error,largest error,records within tolerance,seconds", then a line per point;
// the errors in percent of each output's range; CR LF line ends, as getrange's CSV.
std::string historyCsv(const LearningCurve& curve);

// The plot: the average and the largest error against the cycle, the errors on a log scale, both
// axes labelled.
std::string curveSvg(const LearningCurve& curve, const std::string& title);

}  // namespace environment
