#include "demo/screens/run_keys.h"

#include "console/console.h"

#include <algorithm>
#include <cstddef>

namespace demo {
namespace {

constexpr std::size_t kPromptLength = 49;

// A run late by up to this much catches up, in a batch of steps between two frames: waits end
// later than asked (the scheduler's timer slack, a frame being drawn), by far more than a
// period at the fast paces. Later than that (a pause, a slow save) it starts its schedule again.
constexpr double kCatchUpLimit = 0.1;
// Waits shorter than this are not worth a wake-up of their own: the steps due meanwhile are
// made in one batch after it.
constexpr double kShortestWait = 0.001;

bool isKey(const std::string& key, char upper) {
    return key.size() == 1 && (key[0] == upper || key[0] == upper - 'A' + 'a');
}

// Waits for the next key of a pause.
std::string keyWhilePaused() {
    for (;;) {
        std::string key = console::readKey();
        if (!key.empty()) return key;
        console::idle();
    }
}

}  // namespace

std::string pacedPrompt(bool paused, double pace) {
    const std::string number = console::displayForm(static_cast<float>(pace));
    const std::string rate = number.substr(1, number.size() - 2) + "/S";  // without its blanks
    std::string text = paused ? "PAUSED AT " + rate + ": N ONE STEP, P GOES ON"
                              : "AT " + rate + ": + - PACE, P PAUSE, OTHER KEY STOPS";
    text.resize(kPromptLength, ' ');
    return text;
}

double PaceLadder::pace() const { return std::clamp(rung_, kSlowestPace, kFastestPace); }

void PaceLadder::faster() {
    if (rung_ < kFastestPace) rung_ *= 2;
}

void PaceLadder::slower() { rung_ = std::max(rung_, kSlowestPace) / 2; }

RunKeys::RunKeys(double pace) : ladder_(pace), pace_(pace) {}

void RunKeys::drawPrompt() const {
    if (!paced()) return;
    console::drawWhatIsLeft();
    console::setColour(15, 0);
    console::printAt(24, 31, pacedPrompt(paused_, pace_));
}

// A run that fell far behind its schedule (a pause, a slow save, the clock passing midnight)
// starts it again instead of catching up.
void RunKeys::keepSchedule() {
    const double now = console::preciseTimer();
    const double period = 1.0 / pace_;
    const double lateness = now - dueAt(steps_);
    if (steps_ == 0 || lateness > std::max(period, kCatchUpLimit) || lateness < -period) {
        origin_ = now;
        steps_ = 0;
    }
    ++steps_;
}

// The step in progress keeps its moment; the next one is due a new period after it.
void RunKeys::setPace(void (PaceLadder::*change)()) {
    if (steps_ > 0) {
        origin_ = dueAt(steps_ - 1);
        steps_ = 1;
    }
    (ladder_.*change)();
    pace_ = ladder_.pace();
}

std::string RunKeys::keyBeforeNextStep() const {
    for (;;) {
        std::string key = console::readKey();
        if (!key.empty() || !paced()) return key;
        const double period = 1.0 / pace_;
        const double wait = dueAt(steps_) - console::preciseTimer();
        if (wait <= 0.0 || wait > 2 * period) return key;  // due, or the clock went back
        console::idleFor(std::max(wait, kShortestWait));
    }
}

bool RunKeys::steered(std::string key) {
    for (;; key.clear()) {
        if (key.empty()) key = paused_ ? keyWhilePaused() : keyBeforeNextStep();
        if (key.empty()) return true;
        const Answer answer = answerTo(key);
        if (answer != Answer::ReadOn) return answer == Answer::NextStep;
    }
}

RunKeys::Answer RunKeys::answerTo(const std::string& key) {
    if (isKey(key, 'P')) {
        paused_ = !paused_;
        drawPrompt();
        // Unpaced, the key that ends a pause counts as none; paced, a short pause must not bring
        // the next step forward, nor a long one make up for the steps it held back.
        if (!paused_ && paced() && console::preciseTimer() > dueAt(steps_)) steps_ = 0;
        return !paused_ && !paced() ? Answer::NextStep : Answer::ReadOn;
    }
    if (paced() && (key == "+" || key == "-")) {
        setPace(key == "+" ? &PaceLadder::faster : &PaceLadder::slower);
        drawPrompt();
        return Answer::ReadOn;
    }
    if (paced() && isKey(key, 'N')) {
        if (paused_) return Answer::NextStep;
        paused_ = true;
        drawPrompt();
        return Answer::ReadOn;
    }
    return Answer::Stop;
}

}  // namespace demo
