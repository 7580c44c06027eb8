// Keys, the clock's waiting loops, and showing the model while the program polls.
#include "console/console.h"
#include "console/host.h"

namespace console {

std::string readKey() {
    host::present(screen, false);
    auto first = host::pollKey();
    if (!first) return "";
    std::string key(1, static_cast<char>(*first));
    if (*first == 0) {
        // An extended key's scan code arrives with its leading 0.
        if (auto second = host::pollKey()) key += static_cast<char>(*second);
    }
    return key;
}

void idle() {
    host::present(screen, true);
    host::waitBriefly();
}

void idleFor(double seconds) {
    host::present(screen, seconds >= 1.0 / 60);
    host::waitFor(seconds < 1.0 ? seconds : 1.0);
}

void flushKeys() { host::discardTypedAhead(); }

std::string waitKey() {
    for (;;) {
        std::string key = readKey();
        if (!key.empty()) return key;
        idle();
    }
}

}  // namespace console
