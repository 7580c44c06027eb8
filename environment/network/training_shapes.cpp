// The steps of a cycle for the networks whose middle layer has TRAINING_MIDDLE_WIDTH neurons (0:
// more than the widest fixed width), for every output width. The build compiles this file once
// for each middle width, so that no one file takes long.
#include "environment/network/shape_steps.h"

#include <type_traits>

namespace environment::training_steps {

template <typename Middle>
ShapeSteps stepsWithMiddle(std::size_t outputs) {
    if (outputs > kLargestFixedWidth) return stepsOf<Middle, std::size_t>();
    return withFixedWidth(outputs, [](auto fixed) { return stepsOf<Middle, decltype(fixed)>(); });
}

template ShapeSteps stepsWithMiddle<
    std::conditional_t<TRAINING_MIDDLE_WIDTH == 0, std::size_t, FixedWidth<TRAINING_MIDDLE_WIDTH>>>(
    std::size_t outputs);

}  // namespace environment::training_steps
