#include "use/feed_forward.h"
#include "use/test_data.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using use::NetworkFile;

struct ScaleCase {
    float value, minimum, maximum;
    int expected;
};

class ScaleInput : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleInput, ClampsThenScales) {
    const ScaleCase& c = GetParam();
    auto scaled = use::scaleInput(c.value, c.minimum, c.maximum);
    ASSERT_TRUE(scaled.has_value());
    EXPECT_EQ(*scaled, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleInput,
    testing::Values(ScaleCase{0.0f, 0.0f, 10.0f, 0},       // the minimum scales to 0
                    ScaleCase{10.0f, 0.0f, 10.0f, 10000},  // the maximum to 10000
                    ScaleCase{99.0f, 0.0f, 10.0f, 10000},  // above the maximum: the maximum
                    ScaleCase{-5.0f, -2.0f, 2.0f, 0},      // below the minimum: the minimum
                    ScaleCase{0.5f, -2.0f, 2.0f, 6250}, ScaleCase{1.0f, 0.0f, 3.0f, 3333},
                    // 10000 x f is 2.50000012 exactly but 2.5 once rounded to single precision:
                    // the exact product is the one rounded.
                    ScaleCase{0.00025f, 0.0f, 1.0f, 3},
                    ScaleCase{0.00015f, 0.0f, 3.0f, 1},    // 0.50000002 exactly, 0.5 in single
                    ScaleCase{0.0f, -3e38f, 3e38f, 5000},  // a width beyond single precision
                    ScaleCase{7.0f, 5.0f, 1.0f, 0}));      // reversed ends: the minimum wins

TEST(ScaleInput, EqualEndsCannotBeScaled) {
    EXPECT_FALSE(use::scaleInput(3.0f, 3.0f, 3.0f).has_value());
}

TEST(ActivationOf, TransferFunction) {
    EXPECT_EQ(use::activationOf(0), 5000);           // a middle neuron whose terms sum to 0
    EXPECT_EQ(use::activationOf(10'000'000), 7311);  // 10000 / (1 + e^-1) = 7310.59
    EXPECT_EQ(use::activationOf(-2'500'000), 4378);  // 10000 / (1 + e^.25) = 4378.23
    EXPECT_EQ(use::activationOf(2'147'483'647), 10000);
    EXPECT_EQ(use::activationOf(-2'147'483'647 - 1), 0);
}

// I = 2, H = 1, O = 1; weights chosen so truncation and tiny weights show.
NetworkFile smallNetwork() {
    NetworkFile n;
    n.inputCount = 2;
    n.middleCount = 1;
    n.outputCount = 1;
    n.inputMinimum = {0.0f, 0.0f};
    n.inputMaximum = {10.0f, 100.0f};
    n.outputMinimum = {-10.0f};
    n.outputMaximum = {40.0f};
    n.middleWeight = {20'009'999, -10'009'999, 9'999};  // used as 2000, -1000 and 0
    n.outputWeight = {40'000'000, -20'000'000};         // 4000, -2000
    return n;
}

TEST(FeedForward, WorkedRecords) {
    NetworkFile n = smallNetwork();
    std::vector<std::int16_t> middle, output;
    std::vector<float> answers;
    // (5, 100) scales to (5000, 10000): middle sum 2000 x 5000 - 1000 x 10000 = 0 -> 5000;
    // output sum 4000 x 5000 - 2000 x 10000 = 0 -> 5000 -> 5000 x 50 / 10000 - 10 = 15.
    std::vector<std::int16_t> first = {5000, 10000, 10000};
    ASSERT_TRUE(use::answersOf(n, first, middle, output, answers));
    EXPECT_EQ(middle, (std::vector<std::int16_t>{5000, 10000}));
    EXPECT_EQ(output, (std::vector<std::int16_t>{5000}));
    EXPECT_EQ(answers, (std::vector<float>{15.0f}));
    // (0, 2500): middle -2,500,000 -> 4378; output 4000 x 4378 - 20,000,000 = -2,488,000 -> 4381;
    // 4381 x 50 / 10000 - 10 = 11.905.
    std::vector<std::int16_t> second = {0, 2500, 10000};
    ASSERT_TRUE(use::answersOf(n, second, middle, output, answers));
    EXPECT_EQ(middle[0], 4378);
    EXPECT_EQ(output[0], 4381);
    EXPECT_EQ(answers[0], 11.905f);
}

TEST(FeedForward, WeightsCountInThousandthsCutTowardZero) {
    struct Case {
        std::int32_t stored, used;
    };
    for (Case c : {Case{12'345'678, 1234}, Case{-12'345'678, -1234}, Case{9'999, 0},
                   Case{-9'999, 0}, Case{10'000, 1}}) {
        NetworkFile n;  // no inputs, one middle neuron fed by the bias input alone
        n.middleCount = 1;
        n.middleWeight = {c.stored};
        std::vector<std::int16_t> bias = {10000}, middle, output;
        ASSERT_TRUE(use::feedForward(n, bias, middle, output));
        EXPECT_EQ(middle[0], use::activationOf(c.used * 10000)) << c.stored;
    }
}

TEST(FeedForward, SumOutOfThirtyTwoBitsFails) {
    NetworkFile n = smallNetwork();
    n.middleWeight = {2'147'483'647, 2'147'483'647, 0};  // 214748 x 10000 twice
    std::vector<std::int16_t> middle, output;
    std::vector<std::int16_t> input = {10000, 10000, 10000};
    EXPECT_FALSE(use::feedForward(n, input, middle, output));
    n.middleWeight = {2'147'483'647, -2'147'483'647, 0};  // the partial sums stay in range
    EXPECT_TRUE(use::feedForward(n, input, middle, output));
}

struct DescaleCase {
    std::int16_t activation;
    float minimum, maximum;
    float expected;
};

class Descale : public testing::TestWithParam<DescaleCase> {};

// The answer is the single-precision value nearest to the exact one: rounding the product, the
// quotient and the sum each to single precision would leave a spurious last digit
// (-1.9472001 for -1.9472, -8.940001 for -8.94).
TEST_P(Descale, OneRoundingOfTheExactAnswer) {
    const DescaleCase& c = GetParam();
    EXPECT_EQ(use::descaleOutput(c.activation, c.minimum, c.maximum), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Descale,
    testing::Values(DescaleCase{10000, -10.0f, 40.0f, 40.0f},  // the ends of the output range
                    DescaleCase{0, -10.0f, 40.0f, -10.0f}, DescaleCase{5000, -1.0f, 0.0f, -0.5f},
                    DescaleCase{176, -2.0f, 1.0f, -1.9472f},
                    DescaleCase{212, -10.0f, 40.0f, -8.94f},
                    DescaleCase{141, -1.0f, 1.0f, -0.9718f},
                    DescaleCase{10000, -3e38f, 3e38f, 3e38f}));  // a width beyond single precision

TEST(TestData, CountsAndScaledRecords) {
    NetworkFile n = smallNetwork();
    std::istringstream in("3,2\r\n5,100\r\n-3,25\r\n20,150\r\n");
    std::vector<std::int16_t> scaled;
    ASSERT_TRUE(use::readScaledTestData(in, n, scaled));
    EXPECT_EQ(scaled,
              (std::vector<std::int16_t>{5000, 10000, 10000, 0, 2500, 10000, 10000, 10000, 10000}));
    std::istringstream counts("12,3\r\n");
    use::RangeCounts c;
    ASSERT_TRUE(use::readRangeCounts(counts, c));
    EXPECT_EQ(c.recordCount, 12);
    EXPECT_EQ(c.fieldCount, 3);
}

TEST(TestData, RefusedData) {
    NetworkFile n = smallNetwork();
    std::vector<std::int16_t> scaled;
    for (const char* text : {"2,2\r\n1,2\r\n", "1,2\r\n\"label\",2\r\n", "1,2\r\nNA,2\r\n",
                             "1,2\r\n,2\r\n", "-1,2\r\n", "32767,2\r\n1,2\r\n", "x,2\r\n"}) {
        std::istringstream in(text);
        EXPECT_FALSE(use::readScaledTestData(in, n, scaled)) << text;
    }
    n.inputMaximum[1] = n.inputMinimum[1];
    std::istringstream in("1,2\r\n1,2\r\n");
    EXPECT_FALSE(use::readScaledTestData(in, n, scaled));
}

}  // namespace
