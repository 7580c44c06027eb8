// ORVALE2, the demonstration of a back-propagation network learning to mix colours.
#include "console/console.h"
#include "demo/screens/app.h"
#include "demo/screens/run_keys.h"

#include <charconv>
#include <string>

namespace {

// The whole of `text` as a number from `lowest` to `highest`.
bool wholeNumber(const std::string& text, long long lowest, long long highest, long long& number) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end && number >= lowest && number <= highest;
}

// The whole of `text` as a decimal number ("20", "0.25", ".5") from `lowest` to `highest`. Its
// digits read as one whole number, divided by a power of ten: both exact, so the quotient is the
// double nearest to the decimal (and no locale's decimal sign is involved).
bool decimalNumber(const std::string& text, double lowest, double highest, double& number) {
    std::string digits = text;
    int decimals = 0;
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
        digits.erase(point, 1);
        decimals = static_cast<int>(text.size() - point - 1);
    }
    long long whole = 0;
    if (digits.size() > 15 || !wholeNumber(digits, 0, 999999999999999, whole)) return false;
    double scale = 1;
    for (int k = 0; k < decimals; ++k) scale *= 10;
    number = static_cast<double>(whole) / scale;
    return number >= lowest && number <= highest;
}

}  // namespace

int main(int argc, char** argv) {
    demo::DemonstrationOptions options;
    console::ProgramInfo info{"ORVALE2", "2.0",
                              "The Orvale neural network: watch a network learn to mix colours"};
    info.options = {
        {"--pace", "N", "train at most N steps a second (0.25 to 100000); keys + - P N steer it",
         [&](const std::string& value) {
             double pace = 0;
             if (!decimalNumber(value, demo::kSlowestPace, demo::kFastestPace, pace)) return false;
             options.pace = pace;
             return true;
         },
         "0.25 to 100000"},
        // Up to 2^24 every seed is a single of its own, so every seed gives its own network.
        {"--seed", "N", "randomise the weights from seed N (0 to 16777215), not from the clock",
         [&](const std::string& value) {
             long long seed = 0;
             if (!wholeNumber(value, 0, 16777215, seed)) return false;
             options.randomSeed = static_cast<float>(seed);
             return true;
         },
         "0 to 16777215"},
    };
    int status = 0;
    if (!console::start(argc, argv, info, status)) return status;
    demo::runDemonstration(options);
    console::finish();
    return 0;
}
