// The run as the page draws it beside the screen (training_diagram.js): the network being trained
// and its errors cycle by cycle, read at every frame the page is sent.
#include "environment/train/training_watch.h"

#include "use/network_file.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

namespace {

// The weights of a large network are many floats: they go to the page a few times a second, the
// errors of every cycle at every frame.
constexpr double kWeightsEveryMilliseconds = 200;

const environment::TrainingRun* watched = nullptr;
std::int32_t lastCycle = -1;
std::vector<float> errors;  // average and largest, in percent, cycle by cycle, not yet sent
std::vector<float> shown;
double weightsSentAt = -1e9;

float fraction(std::int32_t activation) {
    return static_cast<float>(activation) / static_cast<float>(use::kFullActivation);
}

float realWeight(std::int32_t stored) {
    return static_cast<float>(stored) / static_cast<float>(use::kStoredWeightScale);
}

}  // namespace

void environment::watchTraining(const TrainingRun& run, const TrainingProgress& progress) {
    watched = &run;
    if (progress.cycle == lastCycle) return;
    lastCycle = progress.cycle;
    errors.push_back(static_cast<float>(progress.averageError));
    errors.push_back(static_cast<float>(progress.maximumError));
}

// The count of floats, then: the inputs, middle neurons and outputs (I, H, O), the cycle, the
// number of cycles whose errors follow, whether the weights follow; the first record's transfer
// values fed forward (inputs and middle neurons with their bias, outputs); the weights [from][to]
// of both layers in real units, when they follow; the errors, average and largest by turns.
extern "C" EMSCRIPTEN_KEEPALIVE const float* web_program_state() {
    shown.assign(1, 0);
    if (watched == nullptr) return shown.data();
    const environment::TrainingRun& run = *watched;
    const use::NetworkFile& n = run.network;
    const std::size_t I = std::size_t(n.inputCount), H = std::size_t(n.middleCount),
                      O = std::size_t(n.outputCount);
    const double now = emscripten_get_now();
    const bool weights = now - weightsSentAt >= kWeightsEveryMilliseconds;
    if (weights) weightsSentAt = now;
    for (float value : {float(I), float(H), float(O), float(lastCycle), float(errors.size() / 2),
                        weights ? 1.0F : 0.0F})
        shown.push_back(value);
    for (std::size_t i = 0; i <= I; ++i)
        shown.push_back(i < run.scaledInputs.size() ? fraction(run.scaledInputs[i]) : 0);
    for (std::size_t h = 0; h <= H; ++h)
        shown.push_back(h < run.middleActivation.size() ? fraction(run.middleActivation[h]) : 0);
    for (std::size_t o = 0; o < O; ++o)
        shown.push_back(o < run.outputActivation.size() ? fraction(run.outputActivation[o]) : 0);
    if (weights) {
        for (std::int32_t w : n.middleWeight) shown.push_back(realWeight(w));
        for (std::int32_t w : n.outputWeight) shown.push_back(realWeight(w));
    }
    shown.insert(shown.end(), errors.begin(), errors.end());
    errors.clear();
    shown[0] = static_cast<float>(shown.size() - 1);
    return shown.data();
}
