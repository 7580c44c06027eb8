#include "use_command/answer_cells.h"

#include "console/console.h"
#include "environment/network/record_answers.h"
#include "use/feed_forward.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace use {
namespace {

__extension__ using Wide = unsigned __int128;

constexpr int kDigits = 7;  // the written form's significant digits
constexpr std::uint64_t kLowestDigits = 1'000'000;
constexpr std::uint64_t kDigitsEnd = 10'000'000;
constexpr int kExactPowers = 22;  // 10^22 is the largest power of ten a double holds exactly

Wide powerOfTen(int exponent) {
    Wide power = 1;
    for (int k = 0; k < exponent; ++k) power *= 10;
    return power;
}

// magnitude x 10^-power (magnitude = mantissa x 2^binary exactly) cut to a whole number, and
// whether the rest reaches a half; false where 128 bits can't hold the work (tiny magnitudes).
bool digitsOf(std::uint32_t mantissa, int binary, int power, std::uint64_t& whole, bool& up) {
    if (power <= 0) {
        // mantissa < 2^24 and 10^31 < 2^104: the product fits; binary <= 0 below 10^7.
        if (-power > 31 || binary > 0 || -binary >= 128) return false;
        const Wide scaled = Wide{mantissa} * powerOfTen(-power);
        const int shift = -binary;
        whole = static_cast<std::uint64_t>(scaled >> shift);
        up = shift > 0 && (scaled & ((Wide{1} << shift) - 1)) >= (Wide{1} << (shift - 1));
        return true;
    }
    // From 10^7 on binary >= 0, and a float's mantissa x 2^binary stays below 2^128.
    if (binary < 0 || power > 38) return false;
    const Wide scaled = Wide{mantissa} << binary;
    const Wide divisor = powerOfTen(power);
    whole = static_cast<std::uint64_t>(scaled / divisor);
    up = 2 * (scaled % divisor) >= divisor;
    return true;
}

// digits x 10^power rounded to the nearest double, as the range-data reader rounds it.
double decimalValue(std::uint64_t digits, int power) {
    if (power >= -kExactPowers && power <= kExactPowers) {
        const auto scale = static_cast<double>(powerOfTen(power < 0 ? -power : power));
        return power < 0 ? static_cast<double>(digits) / scale
                         : static_cast<double>(digits) * scale;
    }
    const std::string text = std::to_string(digits) + "e" + std::to_string(power);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The value of the written form's text, by the reader the merge reads range data with.
double valueOfText(float value) {
    const std::string text = console::writtenForm(value);
    double read = 0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    return read;
}

}  // namespace

int answersOfEveryRecord(const NetworkFile& network, const ScaledRecords& records,
                         std::vector<float>& answers) {
    std::vector<std::int16_t> outputs;
    if (!environment::feedForwardRecords(network, records.values, outputs))
        return answerEveryRecord(network, records, answers);
    const auto width = static_cast<std::size_t>(network.outputCount);
    answers.resize(outputs.size());
    for (std::size_t k = 0; k < outputs.size(); ++k)
        answers[k] = descaleOutput(outputs[k], network.outputMinimum[k % width],
                                   network.outputMaximum[k % width]);
    return 0;
}

double writtenFormValue(float value) {
    if (value == 0.0f) return 0.0;  // "0", whatever its sign
    int exponent = 0;
    const float fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    const int binary = exponent - 24;
    // The leading digit's place, checked against the digits it gives.
    int leading = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(value)))));
    std::uint64_t whole = 0;
    bool up = false;
    for (int tries = 0; tries < 3; ++tries) {
        if (!digitsOf(mantissa, binary, leading - (kDigits - 1), whole, up))
            return valueOfText(value);
        if (whole < kLowestDigits)
            --leading;
        else if (whole >= kDigitsEnd)
            ++leading;
        else
            break;
    }
    if (whole < kLowestDigits || whole >= kDigitsEnd) return valueOfText(value);
    const double magnitude = decimalValue(whole + (up ? 1 : 0), leading - (kDigits - 1));
    return value < 0 ? -magnitude : magnitude;
}

worksheet::DataCells answerCells(const std::vector<float>& answers) {
    return [&answers, next = std::size_t{0}](bool, worksheet::CellValue& cell) mutable {
        if (next == answers.size()) return false;
        cell = worksheet::numberValue(writtenFormValue(answers[next++]));
        return true;
    };
}

}  // namespace use
