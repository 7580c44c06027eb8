/*
 * Runs a training as a full-screen dialog: prompts give the network, the target, the tolerance and
 * the method, and Esc at any of them leaves before anything is trained or saved. The fixed labels
 * are then drawn once, and the figures and an error bar are drawn over them as cycles pass.
 * Redraws are spaced by the size of the network, and the keyboard is read only at a redraw, so
 * both share one rhythm. Whether the rule is met or a key ends the run, the outcome is drawn and
 * the network saved.
 */
#include "environment/train/train_run.h"

#include "console/console.h"
#include "environment/network/stop_rule.h"
#include "environment/network/training.h"
#include "environment/train/network_to_train.h"
#include "environment/train/training_watch.h"
#include "screenlib/box_characters.h"
#include "screenlib/boxes.h"
#include "screenlib/frame.h"
#include "screenlib/number_prompt.h"
#include "worksheet/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace environment {
namespace {

// The bar fills columns 4 to 73 of its row.
constexpr int kBarColumn = 4;
constexpr int kBarWidth = 70;
// About this many weight updates between two redraws of the progress, so drawing stays cheap.
constexpr long kUpdatesPerRedraw = 200000;

// This row first holds the line about stopping; drawOutcome clears it and writes its own last line
// there.
constexpr int kStopKeyRow = 20;

// A percentage typed at a prompt, from 0 to 100, the default for an empty answer; nullopt for
// Esc.
std::optional<double> askPercent(const std::string& prompt, std::string_view what,
                                 double fallback) {
    return askNumberIn(prompt, what, {0, 100, true, fallback});
}

// The training method, today's rule for an empty answer, nullopt for Esc; the question is asked
// again until the answer begins a method's name.
std::optional<TrainingMethod> askMethod() {
    for (;;) {
        const std::optional<std::string> answer =
            askFileName("Training method, I = incremental, R = RPROP (Enter = I): ");
        if (!answer) return std::nullopt;
        // Every text starts with the empty one, so a plain Enter ends here; this test must stay
        // ahead of the RPROP one. "INC" also matches here, "RP" matches the next, and "X" matches
        // neither and is asked again. The comparison is with capital letters.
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
    // Two significant digits are shown, so a rate of 0.0512 reads 0.051.
    std::snprintf(text, sizeof text,
                  "by the incremental rule: after every record, rate %.2g, momentum %.2g",
                  run.learningRate, run.momentum);
    return text;
}

// "1 output", "4 outputs".
std::string countOf(int count, const std::string& thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// A percentage in a column of figures.
std::string percentField(double value) {
    char text[32];
    // Eight places, right-aligned, keep the decimal points of the average and the maximum under
    // each other: 3.14159 becomes four blanks and "3.14 %".
    std::snprintf(text, sizeof text, "%8.2f %%", value);
    return text;
}
// Draws what stays the same during the run. The rows and columns must agree with those in
// drawProgress, which fills in the figures without clearing the screen.
void drawProgressLabels(const std::string& networkName, const TrainingRun& run, double target,
                        double tolerance) {
    const NetworkFile& n = run.network;
    clearWorkspace();
    console::setColour(15, 3);
    console::printAt(5, 4,
                     "Training " + networkName + ": " + countOf(n.inputCount, "input") + ", " +
                         countOf(n.middleCount, "middle neuron") + ", " +
                         countOf(n.outputCount, "output") + ", " +
                         countOf(n.patternCount, "record"));
    console::printAt(6, 4, methodText(run));
    console::printAt(7, 4, "Cycle");
    console::printAt(8, 4, "Average error");
    console::printAt(9, 4, "Maximum error");
    console::printAt(10, 4, "Records within " + percentText(tolerance));
    console::printAt(12, 4, "Target average error " + percentText(target));
    console::printAt(14, 4, "Average error, as a share of the error at the start:");
    console::setColour(14, 3);
    console::printAt(kStopKeyRow, 4, "Press any key to stop training and save the network.");
}

void drawProgress(const TrainingProgress& progress, double startError) {
    console::setColour(15, 3);
    // The blanks wipe out digits left by a longer number, for example from an earlier run on the
    // same screen.
    console::printAt(7, 32, std::to_string(progress.cycle) + "          ");
    console::printAt(8, 30, percentField(progress.averageError));
    console::printAt(9, 30, percentField(progress.maximumError));
    // The count can shrink from one redraw to the next: after "10 of 12", "9 of 12" is one
    // character shorter, and the blanks cover the rest.
    console::printAt(10, 32,
                     std::to_string(progress.withinTolerance) + " of " +
                         std::to_string(progress.recordCount) + "    ");
    // A start error of 0 would divide by zero, so it gives an empty bar; an error that has grown
    // past the start keeps the bar full instead of overrunning its 70 cells.
    const double share =
        startError > 0 ? std::clamp(progress.averageError / startError, 0.0, 1.0) : 0.0;
    // From a start error of 20, an average of 5 is a share of 0.25, or 17.5 cells, rounded to 18
    // full and 52 light ones.
    const int filled = static_cast<int>(std::lround(share * kBarWidth));
    console::setColour(14, 3);
    console::printAt(16, kBarColumn, box::cells(filled, box::kFullBlock));
    console::setColour(1, 3);
    // The two parts add up to kBarWidth, so a shrinking bar leaves no old full cells behind.
    console::printAt(16, kBarColumn + filled, box::cells(kBarWidth - filled, box::kLightShade));
}

// Where the run ended and why, in place of the line on stopping it: it is over.
void drawOutcome(StopReason reason, const TrainingRun& run, const TrainingProgress& progress,
                 const StopRule& rule) {
    console::setColour(15, 3);
    // Must come before the text for this row below, which would otherwise leave the end of the
    // longer stop line standing.
    console::printAt(kStopKeyRow, 1, box::blanks(80));
    console::printAt(18, 4, stopReasonText(reason, rule));
    console::printAt(19, 4, withinText(progress, rule.tolerancePercent));
    console::printAt(20, 4, outsideText(run.network, progress, rule.tolerancePercent));
}

// The network named at the prompt, read and checked, or nullopt after a message (or Esc).
std::optional<NetworkToTrain> networkToTrainAsked() {
    const std::optional<std::string> name =
        askFileName("Enter name of network file to be trained (no extension): ");
    if (!name) return std::nullopt;
    // The extension is added to whatever was typed, so the name has to be given without it, as the
    // prompt says.
    NetworkToTrain chosen = networkToTrain(*name + ".NET");
    if (!chosen.problem.empty()) {
        showMessage(chosen.problem, EarlyKeys::Discarded);
        return std::nullopt;
    }
    return chosen;
}

}  // namespace

void trainNetworkFile() {
    if (!menuFrameIsDrawn()) drawMenuFrame();
    showStatus("<< TRAIN A NETWORK FILE ON THE RECORDS IT HOLDS >>");
    clearWorkspace();
    std::optional<NetworkToTrain> chosen = networkToTrainAsked();
    if (!chosen) return;
    const double target = storedTarget(chosen->network);
    // The default is shown as a float, so a stored 0.1 reads as 0.1 and not with the extra digits
    // it gains as a double.
    const std::optional<double> targetAnswer =
        askPercent("Enter target average error, 0-100 % (Enter = " +
                       worksheet::shortestWrittenForm(static_cast<float>(target)) + "): ",
                   "The target average error", target);
    if (!targetAnswer) return;
    const std::optional<double> tolerance =
        askPercent("Enter tolerance per answer, 0-100 % (Enter = 10): ", "The tolerance",
                   kDefaultStopRule.tolerancePercent);
    if (!tolerance) return;
    const std::optional<TrainingMethod> method = askMethod();
    if (!method) return;
    const StopRule rule{*targetAnswer, *tolerance};

    // Only the file name is shown: "nets/XOR.NET" becomes "XOR.NET".
    const std::string shownName = std::filesystem::path(chosen->path).filename().string();
    TrainingRun run = startTraining(chosen->network, *method);
    run.network.extraReal[2] = static_cast<float>(rule.targetPercent);
    drawProgressLabels(shownName, run, rule.targetPercent, rule.tolerancePercent);
    // The state before training is both the full length of the bar and the first test of the rule;
    // a network that already meets it skips the loop.
    TrainingProgress progress = measureNetwork(run.network, rule.tolerancePercent);
    const double startError = progress.averageError;
    watchTraining(run, progress);
    drawProgress(progress, startError);
    // Weights times records, with one bias added to the inputs and one to the middle neurons. For
    // 2 inputs, 3 middle neurons, 1 output and 4 records: 4 * (3 * 3 + 4 * 1) = 52. The long
    // operands keep the products out of int arithmetic.
    const long updatesPerCycle =
        long(run.network.patternCount) * ((run.network.inputCount + 1L) * run.network.middleCount +
                                          (run.network.middleCount + 1L) * run.network.outputCount);
    // 52 updates a cycle give a redraw every 3846 cycles. The inner max prevents a division by
    // zero when there are no records; the outer one gives a redraw every cycle when a single cycle
    // exceeds the 200000 updates.
    const long cyclesPerRedraw = std::max(1L, kUpdatesPerRedraw / std::max(1L, updatesPerCycle));
    // Keys left over from the prompts would otherwise stop the run at its first redraw.
    console::flushKeys();
    long cyclesSinceRedraw = 0;
    StopReason reason = StopReason::Reached;
    while (!stopReached(progress, rule)) {
        progress = trainCycle(run, rule.tolerancePercent);
        watchTraining(run, progress);
        // Skips the key test as well as the drawing, so a key press takes effect at the next
        // redraw. The watch above still gets each cycle.
        if (++cyclesSinceRedraw < cyclesPerRedraw) continue;
        cyclesSinceRedraw = 0;
        drawProgress(progress, startError);
        if (!console::readKey().empty()) {
            reason = StopReason::StoppedByUser;
            break;
        }
    }
    // The rule may be met between two redraws, so the final figures are drawn once more.
    drawProgress(progress, startError);
    drawOutcome(reason, run, progress, rule);

    const std::string problem = saveTrainedNetwork(*chosen, run.network);
    if (!problem.empty()) {
        showMessage(shownName + " not saved: " + problem + ".", EarlyKeys::Discarded);
        return;
    }
    showMessage(shownName + " saved after cycle " + std::to_string(progress.cycle) +
                    ", average error " + percentText(progress.averageError) + ".",
                EarlyKeys::Discarded);
}

// Control goes on to center even when the dialog was left with Esc or the save failed.
int runTrain() {
    trainNetworkFile();
    return handOverToCenter();
}

}  // namespace environment
