/*
 * Checks that the short ways to the answers give exactly what the long ways give: writtenFormValue
 * against parsing the written text, and the whole-table feed-forward against the record-by-record
 * one. Inputs mix chosen edge values with pseudo-random ones from fixed seeds, so a failure can be
 * repeated. Comparisons are exact, with no tolerance, because the merge is to receive the very
 * numbers the text would give.
 */
#include "use_command/answer_cells.h"

#include "console/console.h"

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

using use::NetworkFile;

// What PUTRANGE reads of the written form in "results.tva".
double readBack(float value) {
    const std::string text = console::writtenForm(value);
    double read = 0;
    // The parse must succeed and use up the whole text; one that stopped early would give a wrong
    // value to compare with.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return read;
}

void expectSameAsText(float value) {
    // Bits are compared because 0.0 == -0.0 would hide a wrong sign of zero.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(use::writtenFormValue(value)),
              std::bit_cast<std::uint64_t>(readBack(value)))
        << console::writtenForm(value) << " (float bits 0x" << std::hex
        << std::bit_cast<std::uint32_t>(value) << ")";
}

TEST(WrittenFormValue, IsWhatTheTextReadsBackAs) {
    // Halves at the eighth digit, which the written form rounds up where a library would round
    // to even; the edges of the plain and exponent forms; the smallest and largest singles.
    for (float value : {1234.5625f,
                        12345.625f,
                        8388607.5f,
                        4194303.5f,
                        0.0f,
                        -0.0f,
                        0.5f,
                        -0.25f,
                        0.01f,
                        0.00999999f,
                        9999999.0f,
                        9999999.5f,
                        10000000.0f,
                        1e-38f,
                        1e-45f,
                        std::numeric_limits<float>::min(),
                        std::numeric_limits<float>::max(),
                        -std::numeric_limits<float>::max(),
                        3e38f,
                        1e30f,
                        1e-30f})
        expectSameAsText(value);
    // At a power of ten the place of the leading digit changes, where an estimate by logarithm is
    // most easily one off; the neighbours on both sides are tried too.
    for (int k = -37; k <= 38; ++k) {
        const float power = std::stof("1e" + std::to_string(k));
        expectSameAsText(power);
        expectSameAsText(std::nextafter(power, 0.0f));
        expectSameAsText(std::nextafter(power, INFINITY));
    }
    // Below 2^23 = 8388608 a float still holds halves exactly, so each value has seven digits and
    // then a 5: 1000000.5 has to give 1000001, where rounding half to even would give 1000000.
    for (std::int32_t n = 1'000'000; n < 8'388'608; n += 9973) expectSameAsText(float(n) + 0.5f);
    std::mt19937 random(34);
    for (int k = 0; k < 200'000; ++k) {
        // Random bit patterns reach very small and very large values of both signs; NaN and the
        // infinities are skipped, as writtenFormValue takes finite values.
        const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) expectSameAsText(value);
    }
}

// A network of the shape with weights of every size, the largest within the 32-bit bound.
NetworkFile networkOf(int inputs, int middles, int outputs, std::uint32_t seed, int largest) {
    NetworkFile n;
    n.inputCount = static_cast<std::int16_t>(inputs);
    n.middleCount = static_cast<std::int16_t>(middles);
    n.outputCount = static_cast<std::int16_t>(outputs);
    n.inputMinimum.assign(inputs, 0.0f);
    n.inputMaximum.assign(inputs, 1.0f);
    n.outputMinimum.assign(outputs, -3.0f);
    n.outputMaximum.assign(outputs, 7.5f);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> weight(-largest, largest);
    // The extra weight of each neuron meets the full activation that ends a record: a 2-3-1
    // network gets (2 + 1) x 3 = 9 middle and (3 + 1) x 1 = 4 output weights.
    for (int k = 0; k < (inputs + 1) * middles; ++k) n.middleWeight.push_back(weight(random));
    for (int k = 0; k < (middles + 1) * outputs; ++k) n.outputWeight.push_back(weight(random));
    return n;
}

use::ScaledRecords recordsFor(const NetworkFile& n, int count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> activation(0, use::kFullActivation);
    use::ScaledRecords records;
    records.recordCount = static_cast<std::int16_t>(count);
    for (int r = 0; r < count; ++r) {
        for (int i = 0; i < n.inputCount; ++i)
            records.values.push_back(static_cast<std::int16_t>(activation(random)));
        // Closes the record, so a row is inputCount + 1 values wide.
        records.values.push_back(use::kFullActivation);
    }
    return records;
}

TEST(AnswersOfEveryRecord, AreUsesRecordByRecord) {
    struct Shape {
        int inputs, middles, outputs, largest;
    };
    // Fixed and padded widths; weights up to about 214 / (I + 1) real units a neuron.
    for (const Shape& shape :
         {Shape{2, 3, 1, 40'000'000}, Shape{7, 8, 8, 20'000'000}, Shape{250, 20, 5, 8'000'000},
          Shape{9, 17, 12, 100'000'000}, Shape{1, 0, 3, 900'000'000}}) {
        const NetworkFile n =
            networkOf(shape.inputs, shape.middles, shape.outputs, shape.inputs, shape.largest);
        // Past the bound both calls would work record by record and agree without testing the
        // batch.
        ASSERT_TRUE(use::weightSumsInRange(n)) << shape.inputs;
        const use::ScaledRecords records = recordsFor(n, 300, shape.middles);
        std::vector<float> batched, oneByOne;
        EXPECT_EQ(use::answersOfEveryRecord(n, records, batched), 0);
        EXPECT_EQ(use::answerEveryRecord(n, records, oneByOne), 0);
        EXPECT_EQ(batched, oneByOne)
            << shape.inputs << "-" << shape.middles << "-" << shape.outputs;
    }
}

TEST(AnswersOfEveryRecord, BeyondTheBoundTheRecordThatFailsIsNamed) {
    // Weights past the bound: small activations still add up within 32 bits, full ones do not.
    NetworkFile n = networkOf(3, 2, 1, 1, 0);
    // A largest of 0 left the output weights at 0, so only the middle sums can leave 32 bits.
    n.middleWeight = {900'000'000, 900'000'000, 900'000'000, 900'000'000,
                      900'000'000, 900'000'000, 0,           0};
    ASSERT_FALSE(use::weightSumsInRange(n));
    use::ScaledRecords records;
    records.recordCount = 2;
    records.values = {10, 10, 10, use::kFullActivation, 10000, 10000, 10000, use::kFullActivation};
    std::vector<float> answers, expected;
    EXPECT_EQ(use::answersOfEveryRecord(n, records, answers), 2);
    records.recordCount = 1;
    // Four values are one record: three inputs and the closing full activation. Without the
    // failing second record the same network succeeds.
    records.values.resize(4);
    EXPECT_EQ(use::answersOfEveryRecord(n, records, answers), 0);
    EXPECT_EQ(use::answerEveryRecord(n, records, expected), 0);
    EXPECT_EQ(answers, expected);
}

TEST(AnswerCells, AreTheAnswersAsTheirWrittenFormReads) {
    const std::vector<float> answers = {0.1f, -2.5f, 1234.5625f};
    // The cells refer to the vector without copying it, so answers has to outlive them. The last
    // answer, 1234.5625, comes out as 1234.563.
    const worksheet::DataCells cells = use::answerCells(answers);
    worksheet::CellValue cell;
    for (float answer : answers) {
        ASSERT_TRUE(cells(false, cell));
        EXPECT_EQ(cell.kind, worksheet::CellKind::Number);
        EXPECT_EQ(worksheet::cellNumber(cell), readBack(answer));
    }
}

}  // namespace
