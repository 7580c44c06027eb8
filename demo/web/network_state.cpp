// The network as the page draws it beside the screen (network_diagram.js): the floats of the
// running demonstration's network, read at every frame the page is sent.
#include "demo/engine/network.h"
#include "demo/screens/app.h"

#include <emscripten.h>

#include <array>

namespace {

// The count, the pattern and the cycle, the neurons' transfer values (inputs with bias, middle
// with bias, outputs), the pattern's targets, the weights [from][to] of both layers.
constexpr int kFloats = 3 + demo::kInputs + demo::kMiddleWithBias + 2 * demo::kOutputs +
                        demo::kInputs * demo::kMiddle + demo::kMiddleWithBias * demo::kOutputs;
std::array<float, 1 + kFloats> shown{};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const float* web_program_state() {
    const demo::NetworkState* network = demo::runningNetwork();
    shown[0] = kFloats;
    if (network == nullptr) return shown.data();
    const demo::NetworkState& s = *network;
    int at = 1;
    const auto put = [&](float value) { shown[at++] = value; };
    put(s.currentPattern);
    put(static_cast<float>(s.trainingCycle));
    put(s.awaitingTraining ? 1.0F : 0.0F);
    for (int i = 1; i <= demo::kInputs; ++i) put(s.inputTransfer[i]);
    for (int m = 1; m <= demo::kMiddleWithBias; ++m) put(s.middleTransfer[m]);
    for (int o = 1; o <= demo::kOutputs; ++o) put(s.outputTransfer[o]);
    for (int o = 1; o <= demo::kOutputs; ++o)
        put(s.currentPattern > 0 ? s.patternTarget[s.currentPattern][o] : 0.0F);
    for (int i = 1; i <= demo::kInputs; ++i)
        for (int m = 1; m <= demo::kMiddle; ++m) put(s.inputLayerWeight[i][m]);
    for (int m = 1; m <= demo::kMiddleWithBias; ++m)
        for (int o = 1; o <= demo::kOutputs; ++o) put(s.outputLayerWeight[m][o]);
    return shown.data();
}
