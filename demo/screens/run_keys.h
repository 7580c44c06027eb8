// The keys a training run reads between two pattern steps. "P" pauses and goes on, any other key
// stops the run. A paced run is steered too: "+" and "-" double and halve the pace, "N" makes one
// pattern step while paused and pauses a run that goes on; row 24 says so, and the pace.
#pragma once

#include "console/console.h"

#include <string>

namespace demo {

inline constexpr double kSlowestPace = 0.25;  // one pattern step every 4 s
inline constexpr double kFastestPace = 100000;

// Row 24's prompt of a paced run from column 31, 49 characters.
std::string pacedPrompt(bool paused, double pace);

// The paces "+" and "-" go through: doubling and halving from the pace a run starts at, within
// kSlowestPace to kFastestPace. A "+" that reaches the top keeps the rung it came from, and a "-"
// at the bottom leaves the rung below it, so that the other key always gives back the pace
// before it.
class PaceLadder {
public:
    explicit PaceLadder(double pace) : rung_(pace) {}
    double pace() const;
    void faster();
    void slower();

private:
    double rung_;  // the pace before clamping: at most one rung beyond either end
};

class RunKeys {
public:
    // With a pace (kSlowestPace to kFastestPace) at most that many pattern steps a second; 0: as
    // fast as it goes, and only "P" besides the keys that stop.
    explicit RunKeys(double pace);

    // Row 24's prompt of a paced run; an unpaced run keeps the status screen's own.
    void drawPrompt() const;
    // A pattern step begins: its successor is due one period later.
    void stepBegins() {
        if (paced()) keepSchedule();
    }
    // Reads the keys after a step: true when the next step is due, false when a key stops the run.
    // Between two steps of an unpaced run that goes on it only polls the keyboard.
    bool nextStepDue() {
        if (paused_ || paced()) return steered();
        const std::string key = console::readKey();
        return key.empty() || steered(key);
    }

private:
    // Answers the keys from `key` on (none: the next key read) until the next step is due (true)
    // or a key stops the run.
    bool steered(std::string key = {});
    enum class Answer { NextStep, Stop, ReadOn };
    Answer answerTo(const std::string& key);
    bool paced() const { return pace_ != 0.0; }
    // Counts the step beginning in the schedule of a paced run.
    void keepSchedule();
    // Moves the ladder with `change` (PaceLadder::faster or slower) and takes its pace.
    void setPace(void (PaceLadder::*change)());
    // The key read after a step, waiting for it until the next step is due.
    std::string keyBeforeNextStep() const;
    double dueAt(long step) const { return origin_ + static_cast<double>(step) / pace_; }

    PaceLadder ladder_;
    double pace_;
    bool paused_ = false;
    // The schedule: step k of it is due at origin_ + k / pace_.
    double origin_ = 0.0;
    long steps_ = 0;
};

}  // namespace demo
