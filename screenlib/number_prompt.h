// A number asked for in a box and checked at once: an answer outside its range brings a message
// naming the range, and the same prompt again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace environment {

// What a number prompt accepts: a whole number (or, with decimals, one with a point) from low to
// high; an empty answer is `fallback` when there is one.
struct NumberRange {
    double low = 0;
    double high = 0;
    bool decimals = false;
    std::optional<double> fallback;
};

// askNumber with the prompt until the answer lies in the range. An answer that does not brings
// the message `what` + " must lie between 1 and 256." (or " must be 1."), which waits for a key
// typed after it appears, and then the prompt again. nullopt on Esc.
std::optional<double> askNumberIn(std::string_view prompt, std::string_view what,
                                  const NumberRange& range);

}  // namespace environment
