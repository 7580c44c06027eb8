// When training ends, and what is said about the records at the end.
#pragma once

#include "environment/network/network_data.h"
#include "environment/network/training.h"

#include <cstddef>
#include <string>
#include <vector>

namespace environment {

// Training has reached its stop when the average error is at or below the target and every
// record's answers all lie within the tolerance (both in percent of each output's range). A
// tolerance of 100 leaves the target alone to decide, a target of 100 the tolerance.
struct StopRule {
    double targetPercent = 1.0;
    double tolerancePercent = 10.0;
};

// The target and tolerance a user who gives none trains with.
inline constexpr StopRule kDefaultStopRule{};

// The target a network was last trained to (kept in the file), else the default target.
double storedTarget(const NetworkFile& network);

bool stopReached(const TrainingProgress& progress, const StopRule& rule);

// Why a run ended: its stop reached, or cut short by the user or by a limit of cycles.
enum class StopReason { Reached, StoppedByUser, CycleLimit };

// One sentence on why the run ended, e.g. "Target reached: average error at most 1.00 %, every
// record within 10.00 %."
std::string stopReasonText(StopReason reason, const StopRule& rule);

// 0-based numbers of the first `limit` stored records whose answers do not all lie within the
// tolerance, through USE's own feed-forward.
std::vector<int> recordsOutsideTolerance(const NetworkFile& network, double tolerancePercent,
                                         std::size_t limit);

// "3 of 4 records within 10.00 %."
std::string withinText(const TrainingProgress& progress, double tolerancePercent);

// The worksheet rows of the first few records outside the tolerance (their record numbers, from
// 1, when the network does not know its TRAINDATA row): "Not within: worksheet rows 3, 5 and 2
// more."; "" when every record is within.
std::string outsideText(const NetworkFile& network, const TrainingProgress& progress,
                        double tolerancePercent);

// The percentage as the programs show it: "1.00 %".
std::string percentText(double value);

}  // namespace environment
