/*
 * Decides whether a training run may end and words the closing report on it. The stop decision and
 * the count sentences work from a finished TrainingProgress, while the list of missed records
 * comes from feeding the network's stored records forward again. The two agree only if the
 * progress was measured on the same network with the same tolerance.
 */
#include "environment/network/stop_rule.h"

#include "use/feed_forward.h"

#include <cstdio>
#include <cstdlib>

namespace environment {
namespace {

// How many of the records outside the tolerance the closing sentence names.
constexpr std::size_t kRecordsNamed = 5;

std::string numberList(const std::vector<int>& numbers) {
    std::string list;
    for (int number : numbers) list += (list.empty() ? "" : ", ") + std::to_string(number);
    return list;
}

}  // namespace

// Zero or a negative number counts as no target kept, so a target of 0 comes back as the default
// 1.0.
double storedTarget(const NetworkFile& network) {
    return network.extraReal[2] > 0 ? network.extraReal[2] : kDefaultStopRule.targetPercent;
}

// Both bounds are inclusive. With no records the counts match as 0 == 0, leaving the average error
// alone to decide.
bool stopReached(const TrainingProgress& progress, const StopRule& rule) {
    return progress.averageError <= rule.targetPercent &&
           progress.withinTolerance == progress.recordCount;
}

std::string percentText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%", value);
    return text;
}

std::string stopReasonText(StopReason reason, const StopRule& rule) {
    switch (reason) {
    case StopReason::Reached:
        return "Target reached: average error at most " + percentText(rule.targetPercent) +
               ", every record within " + percentText(rule.tolerancePercent) + ".";
    case StopReason::StoppedByUser: return "Stopped before the target was reached.";
    case StopReason::CycleLimit: return "Stopped at the limit of cycles before the target.";
    }
    return "";
}

std::vector<int> recordsOutsideTolerance(const NetworkFile& network, double tolerancePercent,
                                         std::size_t limit) {
    // Full activation is 10000, so a tolerance of 10 % gives 1000 units; an error of exactly 1000
    // is still within, as in tallyRecord.
    const double tolerance = tolerancePercent * 100.0;  // in activation units
    std::vector<int> outside;
    std::vector<std::int16_t> inputs, middle, outputs;
    for (int p = 0; p < network.patternCount && outside.size() < limit; ++p) {
        const std::span<const std::int16_t> record = recordInputs(network, p);
        inputs.assign(record.begin(), record.end());
        inputs.push_back(static_cast<std::int16_t>(use::kFullActivation));
        // A record that cannot be fed forward has no answers to compare, so it is listed as
        // outside.
        if (!use::feedForward(network, inputs, middle, outputs)) {
            outside.push_back(p);
            continue;
        }
        const std::span<const std::int16_t> targets = recordTargets(network, p);
        for (std::size_t j = 0; j < targets.size(); ++j)
            if (std::abs(targets[j] - outputs[j]) > tolerance) {
                // One answer too far off is enough; leaving the loop here keeps the record from
                // being listed twice.
                outside.push_back(p);
                break;
            }
    }
    return outside;
}

std::string withinText(const TrainingProgress& progress, double tolerancePercent) {
    return std::to_string(progress.withinTolerance) + " of " +
           std::to_string(progress.recordCount) + " records within " +
           percentText(tolerancePercent) + ".";
}

std::string outsideText(const NetworkFile& network, const TrainingProgress& progress,
                        double tolerancePercent) {
    const int outsideCount = progress.recordCount - progress.withinTolerance;
    if (outsideCount <= 0) return "";
    std::vector<int> named = recordsOutsideTolerance(network, tolerancePercent, kRecordsNamed);
    const int firstRow = trainingFirstRow(network);
    // Turns 0-based numbers into what the user sees: with a first row of 2, record 3 becomes row
    // 5; with none known, it becomes record 4.
    for (int& record : named) record += firstRow > 0 ? firstRow : 1;
    std::string text = firstRow > 0 ? "Not within: worksheet rows " : "Not within: records ";
    text += numberList(named);
    // With 4 of 12 records within, 8 are outside: five are named and "and 3 more" follows.
    const int more = outsideCount - static_cast<int>(named.size());
    if (more > 0) text += " and " + std::to_string(more) + " more";
    return text + ".";
}

}  // namespace environment
