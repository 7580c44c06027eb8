// The rules of the pattern step written out neuron by neuron with the C library's expf: an
// independent reference for the tests, and the yardstick of the pattern-step benchmarks.
#pragma once

#include "demo/engine/network.h"

#include <cmath>

namespace demo {

// The forward pass; no overflow check (an overflowing exponential gives the transfer value 0).
inline void plainForward(NetworkState& s, int p) {
    for (int c = 1; c <= 3; ++c) s.inputTransfer[c] = s.patternInput[p][c];
    s.inputTransfer[4] = 1.0f;
    for (int m = 1; m <= 5; ++m) {
        float sum = 0;
        for (int i = 1; i <= 4; ++i) sum = s.inputTransfer[i] * s.inputLayerWeight[i][m] + sum;
        s.middleVectorSum[m] = sum;
        s.middleTransfer[m] = 1.0f / (std::exp(-sum) + 1.0f);
    }
    s.middleTransfer[6] = 1.0f;
    for (int o = 1; o <= 7; ++o) {
        float sum = 0;
        for (int m = 1; m <= 6; ++m) sum = s.middleTransfer[m] * s.outputLayerWeight[m][o] + sum;
        s.outputVectorSum[o] = sum;
        s.outputTransfer[o] = 1.0f / (std::exp(-sum) + 1.0f);
        s.outputError[o] = s.patternTarget[p][o] - s.outputTransfer[o];
    }
}

inline void plainAdjust(NetworkState& s) {
    for (int o = 1; o <= 7; ++o)
        for (int m = 1; m <= 6; ++m) {
            s.outputLayerChange[m][o] = (1 - s.outputTransfer[o]) * 4 * s.outputError[o] *
                                        s.middleTransfer[m] * s.outputTransfer[o];
            s.outputLayerWeight[m][o] += s.outputLayerChange[m][o];
        }
    for (int m = 1; m <= 5; ++m) {
        float sum = 0;
        for (int o = 1; o <= 7; ++o) sum = sum + s.outputLayerChange[m][o] * 0.5714286f;
        s.sumWeights[m] = sum;
    }
    for (int m = 1; m <= 5; ++m)
        for (int i = 1; i <= 4; ++i) {
            s.inputLayerChange[i][m] = (1 - s.middleTransfer[m]) * s.sumWeights[m] *
                                       s.inputTransfer[i] * s.middleTransfer[m];
            s.inputLayerWeight[i][m] += s.inputLayerChange[i][m];
        }
}

inline void plainPatternStep(NetworkState& s, int p) {
    plainForward(s, p);
    plainAdjust(s);
}

}  // namespace demo
