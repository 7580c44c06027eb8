// train NET [--target PERCENT] [--tolerance PERCENT] [--max-cycles N] [--method METHOD]: the
// full-screen train's
// run on the command line, for scripts.
#pragma once

#include "command_line/arguments.h"
#include "environment/network/training.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace environment {

// What a command line asks of a training run.
struct TrainingOptions {
    std::optional<double> targetPercent;  // nullopt: the file's stored target, else 1
    double tolerancePercent = 10.0;
    long maxCycles = 0;  // cycles of this run at most; 0: no limit
    TrainingMethod method = TrainingMethod::Incremental;
};

// The options named on the command line that a training run takes, with values.
extern const std::vector<std::string> kTrainingOptionNames;

// Reads the training options from arguments read with kTrainingOptionNames; returns "" or the
// problem, e.g. "--target needs a percentage from 0 to 100, not 'x'".
std::string readTrainingOptions(const command_line::Arguments& arguments, TrainingOptions& options);

// The whole program on its arguments (without the program's name). Trains until the stop rule
// holds, the limit of cycles is reached or an interrupt (SIGINT, SIGTERM) comes; reports on out
// (one line rewritten in place when `terminal`, else a line at cycles 1, 2, 5, 10, 20, 50, ...),
// then saves the network and says why it stopped and which records lie outside the tolerance.
// Returns 0 when the stop was reached, 2 when the run was cut short, 1 after a one-line message
// on err ("train: FILE: what is wrong") with the file untouched.
int runTrainCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool terminal);

}  // namespace environment
