#include "worksheet/csv_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using worksheet::writeCsvNumber;

std::string csvNumber(double value) {
    char text[worksheet::kCsvNumberRoom];
    return std::string(text, writeCsvNumber(text, value));
}

// The significant digits of a number's text: from the first non-zero digit, trailing zeros of a
// whole number left out ("100" has 1, "0.0250" 3, "1.25e+07" 3).
int significantDigits(const std::string& text) {
    std::string digits;
    const std::size_t exponent = text.find('e');
    for (char c : text.substr(0, exponent)) {
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
    }
    if (text.find('.') == std::string::npos || exponent != std::string::npos) {
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    }
    return static_cast<int>(digits.size());
}

// Every number the rule writes reads back to the very same double, in the fewest significant
// digits that do (those of to_chars' shortest exponent form), plainly within the range and with
// an exponent beyond it.
void expectTheRuleHolds(double value) {
    const std::string text = csvNumber(value);
    double back = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(error, std::errc()) << text;
    ASSERT_EQ(end, text.data() + text.size()) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value))
        << text << " for " << value;
    const double magnitude = std::fabs(value);
    const bool plain = value == 0 || (magnitude >= 1e-5 && magnitude < 1e15);
    EXPECT_EQ(text.find('e') == std::string::npos, plain) << text;
    char shortest[64];
    const auto result =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific);
    EXPECT_EQ(significantDigits(text), significantDigits(std::string(shortest, result.ptr)))
        << text;
}

TEST(CsvNumber, WritesPlainDecimalsWhereASpreadsheetUserExpectsThem) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1e-4, "0.0001"},
        {5e-4, "0.0005"},
        {0.9929, "0.9929"},
        {123456.25, "123456.25"},
        {1e-5, "0.00001"},
        {-1e-5, "-0.00001"},
        {9.99e-6, "9.99e-06"},
        {100000, "100000"},
        {-7, "-7"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {999999999999999, "999999999999999"},
        {std::nextafter(1e15, 0.0), "999999999999999.9"},
        {1e15, "1e+15"},
        {-1.5e20, "-1.5e+20"},
        {9007199254740993.0, "9.007199254740992e+15"},
        {1e21, "1e+21"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csvNumber(c.value), c.text);
        expectTheRuleHolds(c.value);
    }
}

TEST(CsvNumber, EveryRandomDoubleReadsBackInItsShortestForm) {
    std::mt19937_64 generator(2027);
    std::uniform_real_distribution<double> decade(-7.0, 17.0);
    for (int k = 0; k < 100000; ++k) {
        // Half any bit pattern (most lie far out, in exponent form), half spread over the decades
        // around the plain range, both edges included.
        double value = 0;
        if (k % 2 == 0) {
            value = std::bit_cast<double>(generator());
            if (!std::isfinite(value)) continue;
        } else {
            value = std::pow(10.0, decade(generator)) * (k % 4 == 1 ? 1 : -1);
        }
        expectTheRuleHolds(value);
        if (testing::Test::HasFailure()) break;
    }
}

}  // namespace
