/*
 * Tests the network-file reader and writer on texts held in memory. Most tests go through readAll,
 * which runs the head and body stages on one stream. Valid layouts are compared with one reference
 * text, damaged texts must be refused with the weights left empty, and written text must read back
 * to the same values.
 */
#include "use/network_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

using use::NetworkFile;

// The body goes on at the position where the head stopped, so both stages share one stream; the &&
// skips the body when the head has failed.
bool readAll(const std::string& text, NetworkFile& network) {
    std::istringstream in(text);
    return use::readNetworkHead(in, network) && use::readNetworkBody(in, network);
}

// I = 2, H = 1, O = 1, P = 1: 12 + 4 + 2 + 3 + 3 + 2 = 26 items.
const char* const kOneGroupPerLine =
    "\"XOR, small\"\r\n1,2,1,1\r\n77\r\n1,2,3\r\n.5,-2.5E+01,1E3\r\n"
    "0,1,-10,10\r\n5,25\r\n"
    "10000,0,10000\r\n"
    "12345678,-12345678,0\r\n"
    "30000000,-5\r\n";

struct ReadCase {
    const char* name;
    std::string text;
};

// googletest allows only letters, digits and underscores in a test name, so "one item a line, LF
// ends" becomes one_item_a_line__LF_ends. Names within one suite must still differ after this.
template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& param) {
    std::string name;
    for (const char* c = param.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class SameNetwork : public testing::TestWithParam<ReadCase> {};

// The expected values come from the reader itself, so this test shows only that the layouts agree;
// ItemsLandInTheirPlaces ties the reference text to literal numbers.
TEST_P(SameNetwork, ReadsLikeOneGroupPerLine) {
    NetworkFile expected, actual;
    ASSERT_TRUE(readAll(kOneGroupPerLine, expected));
    ASSERT_TRUE(readAll(GetParam().text, actual)) << GetParam().name;
    EXPECT_EQ(actual.headerText, expected.headerText);
    EXPECT_EQ(actual.extraReal, expected.extraReal);
    EXPECT_EQ(actual.inputMaximum, expected.inputMaximum);
    EXPECT_EQ(actual.outputMinimum, expected.outputMinimum);
    EXPECT_EQ(actual.storedPatternInput, expected.storedPatternInput);
    EXPECT_EQ(actual.middleWeight, expected.middleWeight);
    EXPECT_EQ(actual.outputWeight, expected.outputWeight);
}

// The layouts also vary the spelling of numbers: -2.5E+01, -25 and -.25D2 are all -25, and 1E3,
// 1000 and +1e+3 are all 1000.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SameNetwork,
    testing::Values(
        ReadCase{"one long line",
                 "\"XOR, small\",1,2,1,1,77,1,2,3,.5,-2.5E+01,1E3,0,1,-10,10,5,25,10000,0,10000,"
                 "12345678,-12345678,0,30000000,-5\r\n"},
        ReadCase{"one item a line, LF ends",
                 "\"XOR, small\"\n1\n2\n1\n1\n77\n1\n2\n3\n.5\n-25\n1000\n0\n1\n-10\n10\n5\n25\n"
                 "10000\n0\n10000\n12345678\n-12345678\n0\n30000000\n-5\n"},
        ReadCase{"blanks as number ends, D exponent, trailing text ignored",
                 "  \"XOR, small\" , 1 2 1 1\r\n77 1 2 3 .5 -.25D2 +1e+3\r\n\r\n0 1 -10 10 5 25 "
                 "10000 0 10000 12345678 -12345678 0 30000000 -5 trailing,junk\r\n"}),
    caseName<ReadCase>);

TEST(NetworkFile, ItemsLandInTheirPlaces) {
    NetworkFile n;
    ASSERT_TRUE(readAll(kOneGroupPerLine, n));
    EXPECT_EQ(n.headerText, "XOR, small");
    EXPECT_EQ(n.patternCount, 1);
    EXPECT_EQ(n.inputCount, 2);
    EXPECT_EQ(n.middleCount, 1);
    EXPECT_EQ(n.outputCount, 1);
    EXPECT_EQ(n.extraLong, 77);
    EXPECT_EQ(n.extraInt, (std::array<std::int16_t, 3>{1, 2, 3}));
    EXPECT_EQ(n.extraReal, (std::array<float, 3>{0.5f, -25.0f, 1000.0f}));
    // Minimum and maximum alternate in the file, yet go to separate tables: 0,1,-10,10 gives the
    // minima 0, -10 and the maxima 1, 10.
    EXPECT_EQ(n.inputMinimum, (std::vector<float>{0, -10}));
    EXPECT_EQ(n.inputMaximum, (std::vector<float>{1, 10}));
    EXPECT_EQ(n.outputMinimum, (std::vector<float>{5}));
    EXPECT_EQ(n.outputMaximum, (std::vector<float>{25}));
    EXPECT_EQ(n.storedPatternInput, (std::vector<std::int16_t>{10000, 0}));
    EXPECT_EQ(n.storedPatternTarget, (std::vector<std::int16_t>{10000}));
    EXPECT_EQ(n.middleWeight, (std::vector<std::int32_t>{12345678, -12345678, 0}));
    EXPECT_EQ(n.outputWeight, (std::vector<std::int32_t>{30000000, -5}));
}

// With P = 0 and I = H = O = 1 the layout takes 12 + 2 + 2 + 0 + 2 + 2 = 20 items. The text has
// 21, so the final 8 is left over and must do no harm.
TEST(NetworkFile, WithoutStoredRecordsTheWeightsFollowTheRanges) {
    NetworkFile n;
    ASSERT_TRUE(readAll("head,0,1,1,1,0,0,0,0,0,0,0,0,1,2,3,4,5,6,7,8", n));
    EXPECT_EQ(n.headerText, "head");
    EXPECT_TRUE(n.storedPatternInput.empty());
    EXPECT_EQ(n.inputMaximum, (std::vector<float>{1}));
    EXPECT_EQ(n.outputMinimum, (std::vector<float>{2}));
    EXPECT_EQ(n.middleWeight, (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(n.outputWeight, (std::vector<std::int32_t>{6, 7}));
}

TEST(NetworkFile, ItemCountOfTheLayout) {
    // 12 + 4 + 2 + 4 x 3 + 3 x 3 + 4 x 1 = 43.
    EXPECT_EQ(use::networkItemCount(2, 3, 1, 4), 43);
    EXPECT_EQ(use::networkItemCount(2, 1, 1, 1), 26);
}

TEST(NetworkFile, HeadIsReadAloneBeforeTheRest) {
    std::istringstream in("\"only the head\",0,3,2,1\r\n");
    NetworkFile n;
    ASSERT_TRUE(use::readNetworkHead(in, n));
    EXPECT_EQ(n.inputCount, 3);
    EXPECT_EQ(n.middleCount, 2);
    EXPECT_EQ(n.outputCount, 1);
    // The stream is used up, while these counts call for 26 more items, so the body has to fail
    // without filling a table.
    EXPECT_FALSE(use::readNetworkBody(in, n));
    EXPECT_TRUE(n.middleWeight.empty());
}

struct BadCase {
    const char* name;
    std::string text;
};

class BadNetwork : public testing::TestWithParam<BadCase> {};

// The network starts out empty, so the second check holds after a failed head as well as after a
// failed body.
TEST_P(BadNetwork, IsRefused) {
    NetworkFile n;
    EXPECT_FALSE(readAll(GetParam().text, n)) << GetParam().name;
    EXPECT_TRUE(n.outputWeight.empty());
}

// Everything after the counts 0,1,1,1, which call for 15 more items. There are 16 here, so a case
// with those counts is not refused merely for being short.
const std::string kBody = "0,0,0,0,0,0,0,0,1,2,3,4,5,6,7,8";

// Several cases sit just past a limit: 32768 and 2147483648 are one above the largest 16-bit and
// 32-bit integers, and 1E39 exceeds the largest float, about 3.4E38. The absurd counts would call
// for over two billion pattern items alone.
INSTANTIATE_TEST_SUITE_P(
    Failures, BadNetwork,
    testing::Values(
        BadCase{"empty file", ""},
        BadCase{"ends before the last weight", "h,0,1,1,1,0,0,0,0,0,0,0,0,1,2,3,4,5,6"},
        BadCase{"unquoted header ends at its comma", "a,b,0,1,1,1," + kBody},
        BadCase{"count outside 16 bits", "h,0,32768,1,1," + kBody},
        BadCase{"negative count", "h,0,-1,1,1," + kBody},
        BadCase{"absurd counts in a small file", "h,32767,32767,32767,32767," + kBody},
        BadCase{"weight outside 32 bits", "h,0,1,1,1,0,0,0,0,0,0,0,0,1,2,3,4,2147483648,6,7,8"},
        BadCase{"text where a number is due", "h,0,1,1,1,0,0,0,0,0,0,0,0,1,2,3,x,5,6,7,8"},
        BadCase{"empty item where a number is due", "h,0,1,1,1,0,0,0,0,0,0,0,0,1,,3,4,5,6,7,8"},
        BadCase{"two decimal points", "h,0,1,1,1,0,0,0,0,0,0,0,0,1.2.3,2,3,4,5,6,7,8"},
        BadCase{"exponent without digits", "h,0,1,1,1,0,0,0,0,0,0,0,0,1E,2,3,4,5,6,7,8"},
        BadCase{"real beyond single precision", "h,0,1,1,1,0,0,0,0,0,0,0,0,1E39,2,3,4,5,6,7,8"},
        BadCase{"header quote never closed", "\"h,0,1,1,1," + kBody},
        BadCase{"header longer than any text item",
                "\"" + std::string(256, 'h') + "\",0,1,1,1," + kBody},
        BadCase{"weight longer than any number",
                "h,0,1,1,1,0,0,0,0,0,0,0,0,1,2,3,4,5,6," + std::string(300, '0') + "7"}),
    caseName<BadCase>);

// The header is the one field that changes on the way, its double quotes becoming apostrophes. The
// reals are compared exactly, so one digit too few in the written text would fail the test.
TEST(NetworkFile, TextReadsBackToTheSameNetwork) {
    NetworkFile n;
    ASSERT_TRUE(readAll(kOneGroupPerLine, n));
    n.headerText = "say \"hi\", twice";
    n.inputMinimum[1] = 1.0e-7f;
    n.extraReal[2] = 3.4e38f;
    NetworkFile again;
    ASSERT_TRUE(readAll(use::networkFileText(n), again));
    EXPECT_EQ(again.headerText, "say 'hi', twice");
    EXPECT_EQ(again.extraReal, n.extraReal);
    EXPECT_EQ(again.inputMinimum, n.inputMinimum);
    EXPECT_EQ(again.storedPatternTarget, n.storedPatternTarget);
    EXPECT_EQ(again.middleWeight, n.middleWeight);
    EXPECT_EQ(again.outputWeight, n.outputWeight);
}

TEST(NetworkFile, WriterInvariants) {
    NetworkFile n;
    ASSERT_TRUE(readAll(kOneGroupPerLine, n));
    EXPECT_TRUE(use::inputRangesUsable(n));
    EXPECT_TRUE(use::weightSumsInRange(n));
    n.inputMaximum[0] = n.inputMinimum[0];
    EXPECT_FALSE(use::inputRangesUsable(n));
    // The sum is exactly 214748, and the limit itself is already refused. Times the full
    // activation 10000 it makes 2,147,480,000, just inside 32 bits; one unit more would make
    // 2,147,490,000, which is outside.
    n.middleWeight = {1'000'000'000, 1'000'000'000, 147'480'000};  // 100000 + 100000 + 14748
    EXPECT_FALSE(use::weightSumsInRange(n));
    n.middleWeight[2] = 147'479'999;  // 14747: the sum stays just below the limit
    EXPECT_TRUE(use::weightSumsInRange(n));
}

}  // namespace
