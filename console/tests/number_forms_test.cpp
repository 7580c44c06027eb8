/*
 * Checks the text made from numbers: the display form, the written form and the fields of
 * formatUsing. Tables pin chosen values, above all where the form switches or where rounding adds
 * a digit. The last test runs the field formats over a great many floats and compares a single
 * hash, so it tells that something changed, and the tables help to find what.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

// The display form has a blank or a minus in front and a blank behind; the written form has
// neither the blank in front nor the one behind.
struct FormCase {
    float value;
    const char* display;
    const char* written;
};

TEST(NumberForms, DisplayAndWrittenFormsOfSingles) {
    // At most seven digits are shown and a zero before the point is dropped. 9999999 is still
    // plain, while 10000000 takes an exponent, and so does 16777215, whose eight digits round to
    // 1.677722E+07. On the small side .01 stays plain and -0.00999 becomes -9.99E-03. Negative
    // zero loses its sign.
    const FormCase cases[] = {
        {0.0f, " 0 ", "0"},
        {-0.0f, " 0 ", "0"},
        {0.5f, " .5 ", ".5"},
        {-0.25f, "-.25 ", "-.25"},
        {-3.0f, "-3 ", "-3"},
        {5.0f, " 5 ", "5"},
        {100.0f, " 100 ", "100"},
        {1234567.0f, " 1234567 ", "1234567"},
        {9999999.0f, " 9999999 ", "9999999"},
        {10000000.0f, " 1E+07 ", "1E+07"},
        {12345678.0f, " 1.234568E+07 ", "1.234568E+07"},
        {1.234568e12f, " 1.234568E+12 ", "1.234568E+12"},
        {0.1f, " .1 ", ".1"},
        {1.0f / 3.0f, " .3333333 ", ".3333333"},
        {2.0f / 3.0f, " .6666667 ", ".6666667"},
        {0.01f, " .01 ", ".01"},  // 9.99999977E-03: the carry reaches the switch point
        {0.0123456789f, " .01234568 ", ".01234568"},
        {0.001f, " 1E-03 ", "1E-03"},
        {-0.00999f, "-9.99E-03 ", "-9.99E-03"},
        {16777215.0f, " 1.677722E+07 ", "1.677722E+07"},
        {123.456f, " 123.456 ", "123.456"},
        {1.5e-20f, " 1.5E-20 ", "1.5E-20"},
        {3.4028235e38f, " 3.402823E+38 ", "3.402823E+38"},
    };
    for (const FormCase& c : cases) {
        EXPECT_EQ(console::displayForm(c.value), c.display) << c.value;
        EXPECT_EQ(console::writtenForm(c.value), c.written) << c.value;
    }
}

TEST(NumberForms, IntegersAreTheirDigits) {
    // The LL suffix selects the integer overload, which has no limit of seven digits and no
    // exponent.
    EXPECT_EQ(console::displayForm(3LL), " 3 ");
    EXPECT_EQ(console::displayForm(-32768LL), "-32768 ");
    EXPECT_EQ(console::writtenForm(2147483647LL), "2147483647");
    EXPECT_EQ(console::writtenForm(0LL), "0");
}

struct UsingCase {
    const char* format;
    float value;
    const char* shown;
};

TEST(NumberForms, FieldFormats) {
    // A "%" in front marks a number too wide for its field, judged after rounding: 9.96 in "#.#"
    // becomes 10.0 and no longer fits. Without a "+" the minus uses up a digit place, so -0.5
    // gives "-.5000" in "#.####" but "-0.50" in "##.##". A "+" reserves a place of its own, and
    // the sign stands directly before the first digit.
    const UsingCase cases[] = {
        {"+#.####", 0.0f, "+0.0000"},
        {"#.####", 12.5f, "%12.5000"},
        {"+#.####", -0.01234f, "-0.0123"},
        {"+#.###", 0.5f, "+0.500"},
        {"#.##########", 0.1f, "0.1000000015"},
        {"#.####", -0.5f, "-.5000"},
        {"##.##", -0.5f, "-0.50"},
        {"###.##", 3.14159f, "  3.14"},
        {"###.##", -3.14159f, " -3.14"},
        {"+###.##", 3.14159f, "  +3.14"},
        {"+###.##", -3.14159f, "  -3.14"},
        {"###", 2.5f, "  3"},
        {"###", 1234.0f, "%1234"},
        {"##.#", -12.25f, "%-12.3"},
        {".##", 0.125f, ".13"},
        {"#.#", 9.96f, "%10.0"},
        {"##.#", 9.96f, "10.0"},
        {"#####", 0.0f, "    0"},
        {"+#.####", 1.0f, "+1.0000"},
        {"+#.####", -1.0f, "-1.0000"},
        {"+#.####", 10.0f, "%+10.0000"},
        {"#.###", 0.0005f, "0.001"},
        {"#.###", 0.0004999f, "0.000"},
        // With no decimals the zero is the only digit: a sign never takes its place.
        {"#", 0.0f, "0"},
        {"##", -0.4f, "-0"},
        {"#", -0.4f, "%-0"},
        {"+", 0.0f, "%+0"},
    };
    for (const UsingCase& c : cases)
        EXPECT_EQ(console::formatUsing(c.format, c.value), c.shown) << c.format << " " << c.value;
}

TEST(NumberForms, RoundingUsesTheExactBinaryValueHalfUp) {
    // 2.675f is 2.6749999523...: below the half, so it rounds down.
    EXPECT_EQ(console::formatUsing("#.##", 2.675f), "2.67");
    // 0.125 is exact, and a half rounds up.
    EXPECT_EQ(console::formatUsing("#.##", 0.125f), "0.13");
    // The half is rounded up in magnitude, so the negative value moves away from zero.
    EXPECT_EQ(console::formatUsing("#.##", -0.125f), "-.13");
}

}  // namespace

// Every field format the programs use, over floats of every magnitude and over the values nearest
// to the rounding points of five decimals, hashed: a change of one character in one of them shows.
TEST(NumberForms, FieldFormatsOfManyValuesAreUnchanged) {
    const char* formats[] = {"#",          "####",          "#.####",         "#.#####",
                             "+#.####",    "+#.##########", "+##.########",   "#.########",
                             "+####.####", "+#####.######", "#######.######", "######.######"};
    std::vector<float> values;
    // The step of 65537 is 2^16 + 1, so both halves of the bit pattern change each time; 65536
    // values result, of both signs and including NaNs. The counter has 64 bits because a 32-bit
    // one would wrap and never reach the limit.
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 65537)
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    for (int k = 0; k < 20000; ++k) {
        const float half =
            static_cast<float>((k * 50 + 0.5) * 1e-5);  // near 0.0000050, 0.0005050, ...
        // Adding to the bits of a positive float moves to its neighbours, so each rounding point
        // is tried from just below to just above.
        for (int step = -2; step <= 2; ++step)
            values.push_back(std::bit_cast<float>(std::bit_cast<std::uint32_t>(half) + step));
    }
    // This is 64-bit FNV-1a. The "|" after each result keeps a character that moves from one
    // result to the next from going unnoticed. The hash also depends on the order of formats and
    // values, so any change to either list needs a new expected value.
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const char* format : formats)
        for (float value : values)
            for (char c : console::formatUsing(format, value) + "|")
                hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    EXPECT_EQ(hash, 0xccfeef6bd322f682u) << std::hex << "0x" << hash;
}
