// The headless host: keys from a script, a virtual clock, and the model kept for inspection.
#include "console/hosts/headless/headless.h"

#include "console/console.h"
#include "console/cp437.h"
#include "console/detail.h"
#include "console/host.h"

#include <deque>

namespace console {
namespace {

constexpr double kTick = 1.0 / 18.2;
constexpr double kFrame = 1.0 / 60;
// A program that polls this often with nothing left in the script waits for a key never coming.
constexpr long kPollLimit = 1000000;

struct ScriptedKey {
    unsigned char byte;
    double notBefore;
    long afterPolls;
    bool typedAhead;  // typed before the program asked: a flush discards it
};

struct Headless {
    std::deque<ScriptedKey> keys;
    long pollsAtHead = 0;  // polls since the key at the head of the queue got there
    long polls = 0;
    bool secondByteDue = false;  // the scan code of an extended key follows its 0 at once
    double clock = 36000.0;
    double idleLimit = 3600.0;
    double idleWaited = 0.0;  // virtual time waited with an empty script
    long emptyPolls = 0;      // polls with an empty script
    bool monochrome = false;
    bool graphics = true;
    long presents = 0;
    std::uint64_t presentedVersion = ~std::uint64_t{0};
    double presentedAt = -1.0;  // virtual clock at the last present shown
};

Headless state;

}  // namespace

void host::begin(bool monochromeRequested) {
    if (monochromeRequested) state.monochrome = true;
}

void host::end() {}

void host::present(CurrentModel current, bool force) {
    // As on a terminal: an unforced present within a frame of the last one shown is skipped.
    const double sinceShown = state.clock - state.presentedAt;  // negative: the clock was set back
    if (!force && sinceShown >= 0.0 && sinceShown < kFrame) return;
    const ScreenModel& model = current();
    if (!force && model.version == state.presentedVersion) return;
    state.presentedVersion = model.version;
    state.presentedAt = state.clock;
    ++state.presents;
}

std::optional<unsigned char> host::pollKey() {
    if (state.secondByteDue) {
        state.secondByteDue = false;
        if (state.keys.empty()) return std::nullopt;
        unsigned char byte = state.keys.front().byte;
        state.keys.pop_front();
        state.pollsAtHead = 0;
        return byte;
    }
    ++state.polls;
    if (state.keys.empty()) {
        if (++state.emptyPolls > kPollLimit) throw headless::ScriptEnded{};
        return std::nullopt;
    }
    const ScriptedKey& head = state.keys.front();
    if (state.clock < head.notBefore || state.pollsAtHead < head.afterPolls) {
        ++state.pollsAtHead;
        return std::nullopt;
    }
    unsigned char byte = head.byte;
    state.keys.pop_front();
    state.pollsAtHead = 0;
    state.idleWaited = 0.0;
    state.emptyPolls = 0;
    state.secondByteDue = byte == 0;
    return byte;
}

void host::discardTypedAhead() {
    bool discarded = false;
    while (!state.keys.empty() && state.keys.front().typedAhead) {
        state.keys.pop_front();
        discarded = true;
    }
    if (discarded) state.pollsAtHead = 0;
}

void host::waitBriefly() {
    state.clock += kTick;
    if (!state.keys.empty()) return;
    state.idleWaited += kTick;
    if (state.idleWaited > state.idleLimit) throw headless::ScriptEnded{};
}

void host::waitFor(double seconds) {
    if (seconds <= 0) return;
    double until = state.clock + seconds;
    if (!state.keys.empty()) {
        const double due = state.keys.front().notBefore;
        if (due <= state.clock) return;  // the key waits only for polls
        if (due < until) until = due;
    } else {
        state.idleWaited += until - state.clock;
        if (state.idleWaited > state.idleLimit) throw headless::ScriptEnded{};
    }
    state.clock = until;
}

double host::secondsSinceMidnight() { return state.clock; }
bool host::monochrome() { return state.monochrome; }
bool host::graphicsAvailable() { return state.graphics; }

void headless::reset(double clockSeconds) {
    detail::resetFiles();
    detail::resetScreen();
    detail::resetServices();
    state = Headless{};
    state.clock = clockSeconds;
}

namespace {

void queueKeys(std::string_view keys, double notBefore, long afterPolls, bool typedAhead) {
    if (state.keys.empty()) state.pollsAtHead = 0;
    for (char key : keys)
        state.keys.push_back({static_cast<unsigned char>(key), notBefore, afterPolls, typedAhead});
    state.idleWaited = 0.0;
    state.emptyPolls = 0;
}

}  // namespace

void headless::pushKeys(std::string_view keys, double notBefore, long afterPolls) {
    queueKeys(keys, notBefore, afterPolls, false);
}

void headless::typeAhead(std::string_view keys) { queueKeys(keys, 0.0, 0, true); }

std::size_t headless::pendingKeys() { return state.keys.size(); }
long headless::pollCount() { return state.polls; }

void headless::setClock(double secondsSinceMidnight) { state.clock = secondsSinceMidnight; }
void headless::advanceClock(double seconds) { state.clock += seconds; }
double headless::clock() { return state.clock; }

void headless::setMonochrome(bool monochrome) { state.monochrome = monochrome; }
void headless::setGraphicsAvailable(bool available) { state.graphics = available; }
void headless::setIdleLimit(double limitSeconds) { state.idleLimit = limitSeconds; }

std::string headless::textAt(int row, int column, int length) {
    std::string text;
    if (row < 1 || row > kRows || column < 1) return text;
    for (int c = column; c < column + length && c <= kColumns; ++c)
        text += static_cast<char>(screen().at(row, c).character);
    return cp437ToUtf8(text);
}

std::string headless::rowText(int row) { return textAt(row, 1, kColumns); }

long headless::presentCount() { return state.presents; }

}  // namespace console
