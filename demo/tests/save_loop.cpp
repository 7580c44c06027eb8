// A program for the kill test: saves STATUS and WEIGHTS over and over until it is killed, each
// save of one moment: the cycle counter and every weight hold the same number.
#include "demo/engine/data_files.h"

#include "console/console.h"

#include <unistd.h>

int main() {
    demo::NetworkState s;
    demo::completeInterruptedSave();
    try {
        demo::readStatusAndWeights(s);
    } catch (const console::Failure&) {
        // No save yet: count from 0.
    }
    // Tells the test the saving starts now, so its kills fall among the saves however slow the
    // start.
    (void)::write(STDOUT_FILENO, "", 1);
    for (;;) {
        ++s.trainingCycle;
        const float moment = static_cast<float>(s.trainingCycle);
        for (auto& row : s.inputLayerWeight) row.fill(moment);
        for (auto& row : s.outputLayerWeight) row.fill(moment);
        demo::writeStatusAndWeights(s);
    }
}
