// A cycle's steps for one shape of network, of either method, chosen once a cycle.
#pragma once

#include "environment/network/rprop_steps.h"
#include "environment/network/training_steps.h"

namespace environment::training_steps {

struct ShapeSteps {
    void (*adjustForEveryRecord)(TrainingRun& run);
    TrainingProgress (*measure)(TrainingRun& run, double tolerancePercent);
    void (*moveBySlopes)(TrainingRun& run);
    TrainingProgress (*slopesAndErrors)(TrainingRun& run, double tolerancePercent);
};

template <typename Middle, typename Outputs>
ShapeSteps stepsOf() {
    return {&adjustForEveryRecord<Middle, Outputs>, &measure<Middle, Outputs>,
            &moveBySlopes<Middle, Outputs>, &slopesAndErrors<Middle, Outputs>};
}

// The steps for a middle layer of width `Middle` (fixed or any) and `outputs` neurons, compiled
// in a file of their own for each middle width.
template <typename Middle>
ShapeSteps stepsWithMiddle(std::size_t outputs);

}  // namespace environment::training_steps
