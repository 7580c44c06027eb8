#include "environment/train/train_run.h"

#include "console/console.h"
#include "environment/getrange/range_reading.h"
#include "environment/network/training.h"
#include "screenlib/box_characters.h"
#include "screenlib/boxes.h"
#include "screenlib/frame.h"
#include "use/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace environment {
namespace {

constexpr double kDefaultTarget = 1.0;
constexpr double kDefaultTolerance = 10.0;
constexpr int kBarColumn = 4;
constexpr int kBarWidth = 70;
// About this many weight updates between two redraws of the progress, so drawing stays cheap.
constexpr long kUpdatesPerRedraw = 200000;

// A percentage typed at a prompt: the default for an empty answer, nullopt for Esc.
std::optional<double> askPercent(const std::string& prompt, double fallback) {
    const std::optional<std::string> answer = askNumber(prompt, 5, true);
    if (!answer) return std::nullopt;
    double value = fallback;
    if (!answer->empty() && *answer != ".")
        std::from_chars(answer->data(), answer->data() + answer->size(), value);
    return value;
}

// The training method, today's rule for an empty answer, nullopt for Esc; the question is asked
// again until the answer begins a method's name.
std::optional<TrainingMethod> askMethod() {
    for (;;) {
        const std::optional<std::string> answer =
            askFileName("Training method, I = incremental, R = RPROP (Enter = I): ");
        if (!answer) return std::nullopt;
        if (std::string_view("INCREMENTAL").starts_with(*answer))
            return TrainingMethod::Incremental;
        if (std::string_view("RPROP").starts_with(*answer)) return TrainingMethod::Rprop;
    }
}

// The method, under the line that names the network, with the rates it works at.
std::string methodText(const TrainingRun& run) {
    if (run.method == TrainingMethod::Rprop)
        return "by RPROP: every weight moves once a cycle, by the signs of its slopes";
    char text[96];
    std::snprintf(text, sizeof text,
                  "by the incremental rule: after every record, rate %.2g, momentum %.2g",
                  run.learningRate, run.momentum);
    return text;
}

// A percentage in a column of figures, and in a sentence.
std::string percentField(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%8.2f %%", value);
    return text;
}
std::string percentText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%", value);
    return text;
}

void drawProgressLabels(const std::string& networkName, const TrainingRun& run, double target,
                        double tolerance) {
    const NetworkFile& n = run.network;
    clearWorkspace();
    console::setColour(15, 3);
    console::printAt(5, 4,
                     "Training " + networkName + ": " + std::to_string(n.inputCount) + " inputs, " +
                         std::to_string(n.middleCount) + " middle neurons, " +
                         std::to_string(n.outputCount) + " outputs, " +
                         std::to_string(n.patternCount) + " records");
    console::printAt(7, 4, "Cycle");
    console::printAt(8, 4, "Average error");
    console::printAt(9, 4, "Maximum error");
    console::printAt(10, 4, "Records within " + percentText(tolerance));
    console::printAt(12, 4, "Target average error " + percentText(target));
    console::printAt(6, 4, methodText(run));
    console::printAt(14, 4, "Average error, as a share of the error at the start:");
    console::setColour(14, 3);
    console::printAt(20, 4, "Press any key to stop training and save the network.");
}

void drawProgress(const TrainingProgress& progress, double startError) {
    console::setColour(15, 3);
    console::printAt(7, 32, std::to_string(progress.cycle) + "          ");
    console::printAt(8, 30, percentField(progress.averageError));
    console::printAt(9, 30, percentField(progress.maximumError));
    console::printAt(10, 32,
                     std::to_string(progress.withinTolerance) + " of " +
                         std::to_string(progress.recordCount) + "    ");
    const double share =
        startError > 0 ? std::clamp(progress.averageError / startError, 0.0, 1.0) : 0.0;
    const int filled = static_cast<int>(std::lround(share * kBarWidth));
    console::setColour(14, 3);
    console::printAt(16, kBarColumn, box::cells(filled, box::kFullBlock));
    console::setColour(1, 3);
    console::printAt(16, kBarColumn + filled, box::cells(kBarWidth - filled, box::kLightShade));
}

// The network named at the prompt, read and checked, or nullopt after a message (or Esc).
std::optional<std::pair<std::string, NetworkFile>> networkToTrain() {
    const std::optional<std::string> name =
        askFileName("Enter name of network file to be trained (no extension): ");
    if (!name) return std::nullopt;
    const std::string networkName = *name + ".NET";
    const std::optional<std::string> path = findFileIgnoringCase(networkName);
    if (!path) {
        showMessage(networkName + " file not found.  You must CREATE it first.");
        return std::nullopt;
    }
    std::optional<NetworkFile> network = use::readNetworkFile(*path);
    if (!network) {
        showMessage(networkName + " is not a readable network file.");
        return std::nullopt;
    }
    const std::string problem = checkNetwork(*network);
    if (!problem.empty()) {
        showMessage(networkName + " cannot be trained: " + problem + ".");
        return std::nullopt;
    }
    if (network->patternCount == 0) {
        showMessage(networkName + " holds no records to train on.");
        return std::nullopt;
    }
    return std::pair{*path, std::move(*network)};
}

}  // namespace

void trainNetworkFile() {
    if (!menuFrameIsDrawn()) drawMenuFrame();
    showStatus("<< TRAIN A NETWORK FILE ON THE RECORDS IT HOLDS >>");
    clearWorkspace();
    std::optional<std::pair<std::string, NetworkFile>> chosen = networkToTrain();
    if (!chosen) return;
    auto& [path, network] = *chosen;
    const double storedTarget = network.extraReal[2] > 0 ? network.extraReal[2] : kDefaultTarget;
    const std::optional<double> target =
        askPercent("Enter target average error in % (Enter = " +
                       use::shortestWrittenForm(static_cast<float>(storedTarget)) + "): ",
                   storedTarget);
    if (!target) return;
    const std::optional<double> tolerance =
        askPercent("Enter tolerance per answer in % (Enter = 10): ", kDefaultTolerance);
    if (!tolerance) return;
    const std::optional<TrainingMethod> method = askMethod();
    if (!method) return;

    const std::string shownName = std::filesystem::path(path).filename().string();
    TrainingRun run = startTraining(network, *method);
    run.network.extraReal[2] = static_cast<float>(*target);
    drawProgressLabels(shownName, run, *target, *tolerance);
    TrainingProgress progress = measureNetwork(run.network, *tolerance);
    const double startError = progress.averageError;
    drawProgress(progress, startError);
    const long updatesPerCycle =
        long(run.network.patternCount) * ((run.network.inputCount + 1L) * run.network.middleCount +
                                          (run.network.middleCount + 1L) * run.network.outputCount);
    const long cyclesPerRedraw = std::max(1L, kUpdatesPerRedraw / std::max(1L, updatesPerCycle));
    console::flushKeys();
    long cyclesSinceRedraw = 0;
    while (progress.averageError > *target) {
        progress = trainCycle(run, *tolerance);
        if (++cyclesSinceRedraw < cyclesPerRedraw) continue;
        cyclesSinceRedraw = 0;
        drawProgress(progress, startError);
        if (!console::readKey().empty()) break;
    }
    drawProgress(progress, startError);

    const std::string problem = saveNetworkFile(path, run.network);
    if (!problem.empty()) {
        showMessage(shownName + " not saved: " + problem + ".");
        return;
    }
    showMessage(shownName + " saved after cycle " + std::to_string(progress.cycle) +
                ", average error " + percentText(progress.averageError) + ".");
}

int runTrain() {
    trainNetworkFile();
    return handOverToCenter();
}

}  // namespace environment
