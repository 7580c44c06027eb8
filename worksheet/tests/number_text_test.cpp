/*
 * Pins down the text form of numbers in two ways: a table of exact spellings for chosen values,
 * and a seeded random run in which each text must parse back to the value it came from. Both the
 * double and the float forms are tested.
 */
#include "worksheet/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace {

using worksheet::shortestWrittenForm;

// The zero before the point is dropped, negative zero loses its sign, and the values that are not
// finite become words.
TEST(ShortestWrittenForm, WritesTheFormsOfTheDataFiles) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {5.0, "5"},
        {0.5, ".5"},
        {-3.0, "-3"},
        {-0.25, "-.25"},
        {12.25, "12.25"},
        {0.1, ".1"},
        {1.0 / 3, ".3333333333333333"},
        {123456789.0, "123456789"},
        {1e20, "1E+20"},
        {-1.5e-10, "-1.5E-10"},
        {2.5e-8, ".000000025"},
        {1e300, "1E+300"},
        {std::numeric_limits<double>::quiet_NaN(), "NA"},
        {std::numeric_limits<double>::infinity(), "ERR"},
    };
    for (const auto& c : cases) EXPECT_EQ(shortestWrittenForm(c.value), c.text) << c.value;
    // A float needs only the digits that tell it from other floats: widened to double, 0.1f would
    // need .10000000149011612.
    EXPECT_EQ(shortestWrittenForm(0.1f), ".1");
    EXPECT_EQ(shortestWrittenForm(16777216.0f), "16777216");
    EXPECT_EQ(shortestWrittenForm(-1e-20f), "-1E-20");
}

TEST(ShortestWrittenForm, ReadsBackToTheSameValue) {
    std::mt19937_64 generator(7);
    for (int k = 0; k < 20000; ++k) {
        // The fraction lies between about -0.5 and 0.525 and is scaled by a power of two from -100
        // to 99, so both signs and both plain and exponent forms occur.
        const double value =
            std::ldexp(double(generator()) / 1.8e19 - 0.5, int(generator() % 200) - 100);
        EXPECT_EQ(std::strtod(shortestWrittenForm(value).c_str(), nullptr), value);
        const float single = static_cast<float>(value);
        if (std::isfinite(single)) {
            EXPECT_EQ(std::strtof(shortestWrittenForm(single).c_str(), nullptr), single);
        }
    }
}

}  // namespace
