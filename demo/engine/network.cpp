#include "demo/engine/network.h"

#include "console/console.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string_view>

namespace demo {
namespace {

// The training patterns as the program has always kept them: input colours, then OUTPUT and the
// colour the network should answer.
constexpr std::string_view kPatternRecords[kPatterns] = {
    "INPUT, BLUE, OUTPUT, BLUE",
    "INPUT, RED, OUTPUT, RED",
    "INPUT, YELLOW, OUTPUT, YELLOW",
    "INPUT, BLUE, RED, OUTPUT, PURPLE",
    "INPUT, BLUE, YELLOW, OUTPUT, GREEN",
    "INPUT, RED, YELLOW, OUTPUT, ORANGE",
    "INPUT, RED, BLUE, YELLOW, OUTPUT, BROWN",
};

constexpr std::string_view kOutputNames[kOutputs + 1] = {
    "", "BLUE", "RED", "YELLOW", "PURPLE", "GREEN", "ORANGE", "BROWN"};

// The next comma-separated item of a record, blanks around it dropped.
std::string_view nextItem(std::string_view& rest) {
    std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    return item;
}

constexpr float kStandardInputWeights[kInputs][kMiddle] = {
    {-0.2792767f, 0.9153461f, 2.224281f, 1.100384f, 0.3775082f},
    {-2.069243f, -0.8519196f, -1.717401f, -1.090526f, -1.132011f},
    {0.2347449f, -1.362939f, -0.2905856f, 0.4163113f, -1.286873f},
    {0.421998f, 0.522578f, 0.8612873f, -0.9347816f, 0.7313215f},
};

constexpr float kStandardOutputWeights[kMiddleWithBias][kOutputs] = {
    {4.462227f, -0.5876148f, 28.93355f, -26.25801f, 7.753056f, 0.7776002f, -20.49094f},
    {12.58429f, 12.82519f, -8.821654f, 15.04311f, -6.926095f, -15.73495f, -10.69355f},
    {6.948497f, -20.6617f, -8.82129f, 9.937766f, 16.74795f, -16.49924f, 15.91217f},
    {-0.5484012f, -14.4423f, -4.794161f, -8.921018f, 19.78724f, -3.420782f, 8.830307f},
    {13.98968f, 18.4739f, 1.384388f, 3.34035f, -11.62787f, -10.51779f, -17.41459f},
    {-25.60364f, -1.199867f, -5.769107f, -9.618907f, -20.66426f, 12.21919f, -1.141041f},
};

[[noreturn]] void overflow() {
    throw console::Failure(console::FailureKind::Arithmetic, "Overflow");
}

}  // namespace

// Where the single-precision exponential overflows (a vector sum below about -88.7), the neuron is
// worked out in double precision and its value rounded to single: a tiny value, or 0. Only an
// exponential beyond double's range (a sum below about -709), or a NaN, is a failure.
float transferInDouble(float vectorSum) {
    const double e = std::exp(-static_cast<double>(vectorSum));
    if (!(e <= DBL_MAX)) overflow();
    return static_cast<float>(1.0 / (e + 1.0));
}

float transfer(float vectorSum) {
    const float e = std::exp(-vectorSum);
    if (e <= FLT_MAX) return 1.0f / (e + 1.0f);
    return transferInDouble(vectorSum);
}

void loadPatternTable(NetworkState& state) {
    state.patternInput = {};
    state.patternTarget = {};
    for (int p = 1; p <= kPatterns; ++p) {
        std::string_view rest = kPatternRecords[p - 1];
        for (int n = 0; n < 6; ++n) {
            std::string_view item = nextItem(rest);
            if (item == "OUTPUT") break;
            if (item == "BLUE") state.patternInput[p][1] = 1.0f;
            else if (item == "RED") state.patternInput[p][2] = 1.0f;
            else if (item == "YELLOW") state.patternInput[p][3] = 1.0f;
        }
        std::string_view output = nextItem(rest);
        for (int o = 1; o <= kOutputs; ++o)
            if (output == kOutputNames[o]) state.patternTarget[p][o] = 1.0f;
    }
}

// The two steps below keep every sum and product in the order of the rules. They work on four
// neurons at a time (a row of a table is two groups of four, or two overlapping ones for the five
// middle neurons); every lane is a neuron of its own and no lane mixes with another, so the results
// are exactly those of one neuron after the other. Element 0 of each row is unused and stays 0.
namespace {

using Lanes = float __attribute__((vector_size(16)));

inline Lanes load(const float* at) {
    Lanes v;
    __builtin_memcpy(&v, at, sizeof v);
    return v;
}
inline void store(float* at, Lanes v) { __builtin_memcpy(at, &v, sizeof v); }

// The row of the five middle neurons (elements 0-5): elements 0-3 and 2-5.
constexpr int kSecondMiddleGroup = 2;

// True when every exponential of a layer is a value: an overflow (or a NaN) sends the layer
// through the neuron-by-neuron rules, which store the neurons before the failing one.
template <std::size_t N>
bool allValues(const float (&exponentials)[N]) {
    bool values = true;
    for (float e : exponentials) values = values && e <= FLT_MAX;
    return values;
}

// 1 / (e + 1) lane by lane; an infinite e gives 0 (for the unused element 0).
inline Lanes transferOf(Lanes exponentials) {
    const Lanes one{1.0f, 1.0f, 1.0f, 1.0f};
    return one / (exponentials + one);
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

void feedForward(NetworkState& s, int p) {
    for (int c = 1; c <= kColours; ++c) s.inputTransfer[c] = s.patternInput[p][c];
    s.inputTransfer[4] = 1.0f;

    Lanes sumLow{}, sumHigh{};
    for (int i = 1; i <= kInputs; ++i) {
        const float in = s.inputTransfer[i];
        sumLow = in * load(&s.inputLayerWeight[i][0]) + sumLow;
        sumHigh = in * load(&s.inputLayerWeight[i][kSecondMiddleGroup]) + sumHigh;
    }
    const float middleSum[kMiddle + 1] = {0.0f, sumLow[1], sumLow[2], sumLow[3], sumHigh[2], sumHigh[3]};
    const float middleExp[kMiddle] = {std::exp(-middleSum[1]), std::exp(-middleSum[2]), std::exp(-middleSum[3]),
                                      std::exp(-middleSum[4]), std::exp(-middleSum[5])};
    if (allValues(middleExp)) {
        const Lanes middleLow = transferOf(Lanes{kInfinity, middleExp[0], middleExp[1], middleExp[2]});
        const Lanes middleHigh = transferOf(Lanes{middleExp[3], middleExp[4], kInfinity, kInfinity});
        for (int m = 1; m <= kMiddle; ++m) s.middleVectorSum[m] = middleSum[m];
        s.middleTransfer[1] = middleLow[1];
        s.middleTransfer[2] = middleLow[2];
        s.middleTransfer[3] = middleLow[3];
        s.middleTransfer[4] = middleHigh[0];
        s.middleTransfer[5] = middleHigh[1];
    } else {
        for (int m = 1; m <= kMiddle; ++m) {
            s.middleVectorSum[m] = middleSum[m];
            s.middleTransfer[m] = transfer(middleSum[m]);
        }
    }
    s.middleTransfer[6] = 1.0f;

    Lanes outLow{}, outHigh{};
    for (int m = 1; m <= kMiddleWithBias; ++m) {
        const float middle = s.middleTransfer[m];
        outLow = middle * load(&s.outputLayerWeight[m][0]) + outLow;
        outHigh = middle * load(&s.outputLayerWeight[m][4]) + outHigh;
    }
    const float outputExp[kOutputs] = {std::exp(-outLow[1]),  std::exp(-outLow[2]),  std::exp(-outLow[3]),
                                       std::exp(-outHigh[0]), std::exp(-outHigh[1]), std::exp(-outHigh[2]),
                                       std::exp(-outHigh[3])};
    if (allValues(outputExp)) {
        const Lanes transferLow = transferOf(Lanes{kInfinity, outputExp[0], outputExp[1], outputExp[2]});
        const Lanes transferHigh = transferOf(Lanes{outputExp[3], outputExp[4], outputExp[5], outputExp[6]});
        store(&s.outputVectorSum[0], outLow);
        store(&s.outputVectorSum[4], outHigh);
        store(&s.outputTransfer[0], transferLow);
        store(&s.outputTransfer[4], transferHigh);
        store(&s.outputError[0], load(&s.patternTarget[p][0]) - transferLow);
        store(&s.outputError[4], load(&s.patternTarget[p][4]) - transferHigh);
    } else {
        const float outputSum[kOutputs + 1] = {0.0f,       outLow[1],  outLow[2],  outLow[3],
                                               outHigh[0], outHigh[1], outHigh[2], outHigh[3]};
        for (int o = 1; o <= kOutputs; ++o) {
            s.outputVectorSum[o] = outputSum[o];
            s.outputTransfer[o] = transfer(outputSum[o]);
            s.outputError[o] = s.patternTarget[p][o] - s.outputTransfer[o];
        }
    }
    s.outputVectorSum[0] = 0.0f;
}

void adjustWeights(NetworkState& s) {
    const Lanes one{1.0f, 1.0f, 1.0f, 1.0f};
    const Lanes four{4.0f, 4.0f, 4.0f, 4.0f};
    // The product runs left to right; its first three factors do not depend on m.
    const Lanes outLow = load(&s.outputTransfer[0]), outHigh = load(&s.outputTransfer[4]);
    const Lanes leadLow = (one - outLow) * four * load(&s.outputError[0]);
    const Lanes leadHigh = (one - outHigh) * four * load(&s.outputError[4]);
    const float k = 0.5714286f;  // 4 / 7 in single precision
    const Lanes fourSevenths{k, k, k, k};
    float lead[kMiddle + 1] = {};
    for (int m = 1; m <= kMiddleWithBias; ++m) {
        const float middle = s.middleTransfer[m];
        const Lanes changeLow = leadLow * middle * outLow;
        const Lanes changeHigh = leadHigh * middle * outHigh;
        store(&s.outputLayerChange[m][0], changeLow);
        store(&s.outputLayerChange[m][4], changeHigh);
        store(&s.outputLayerWeight[m][0], load(&s.outputLayerWeight[m][0]) + changeLow);
        store(&s.outputLayerWeight[m][4], load(&s.outputLayerWeight[m][4]) + changeHigh);
        if (m > kMiddle) break;
        // The middle neuron's share of the error: its seven changes times 4/7, summed in order.
        const Lanes termLow = changeLow * fourSevenths, termHigh = changeHigh * fourSevenths;
        float sum = 0.0f;
        sum = sum + termLow[1];
        sum = sum + termLow[2];
        sum = sum + termLow[3];
        sum = sum + termHigh[0];
        sum = sum + termHigh[1];
        sum = sum + termHigh[2];
        sum = sum + termHigh[3];
        s.sumWeights[m] = sum;
        lead[m] = (1.0f - middle) * sum;
    }
    const auto& mt = s.middleTransfer;
    const Lanes leadFirst{lead[0], lead[1], lead[2], lead[3]}, leadSecond{lead[2], lead[3], lead[4], lead[5]};
    const Lanes middleFirst{mt[0], mt[1], mt[2], mt[3]}, middleSecond{mt[2], mt[3], mt[4], mt[5]};
    for (int i = 1; i <= kInputs; ++i) {
        const float in = s.inputTransfer[i];
        const Lanes changeFirst = leadFirst * in * middleFirst;
        const Lanes changeSecond = leadSecond * in * middleSecond;
        auto& weights = s.inputLayerWeight[i];
        const Lanes weightsFirst = load(&weights[0]) + changeFirst;
        const Lanes weightsSecond = load(&weights[kSecondMiddleGroup]) + changeSecond;
        store(&s.inputLayerChange[i][0], changeFirst);
        store(&s.inputLayerChange[i][kSecondMiddleGroup], changeSecond);
        store(&weights[0], weightsFirst);
        store(&weights[kSecondMiddleGroup], weightsSecond);
    }
}

int winningOutput(const Vec<kOutputs>& values) {
    // ">=" keeps the last of equal largest values: ties go to the higher output.
    float best = 0.0f;
    int answer = 0;
    for (int k = 1; k <= kOutputs; ++k) {
        if (values[k] >= best) {
            best = values[k];
            answer = k;
        }
    }
    return answer;
}

Vec<kOutputs> evaluateWithPriorWeights(const NetworkState& s, float blue, float red, float yellow) {
    const Vec<kInputs> input{0.0f, blue, red, yellow, 1.0f};
    Vec<kMiddleWithBias> middle{};
    for (int m = 1; m <= kMiddle; ++m) {
        float sum = 0.0f;
        for (int i = 1; i <= kInputs; ++i)
            sum = sum + (s.inputLayerWeight[i][m] - s.inputLayerChange[i][m]) * input[i];
        middle[m] = transfer(sum);
    }
    middle[6] = 1.0f;
    Vec<kOutputs> output{};
    for (int o = 1; o <= kOutputs; ++o) {
        float sum = 0.0f;
        for (int m = 1; m <= kMiddleWithBias; ++m)
            sum = sum + (s.outputLayerWeight[m][o] - s.outputLayerChange[m][o]) * middle[m];
        output[o] = transfer(sum);
    }
    return output;
}

void setStandardWeights(NetworkState& s) {
    for (int i = 1; i <= kInputs; ++i)
        for (int m = 1; m <= kMiddle; ++m) s.inputLayerWeight[i][m] = kStandardInputWeights[i - 1][m - 1];
    for (int m = 1; m <= kMiddleWithBias; ++m)
        for (int o = 1; o <= kOutputs; ++o)
            s.outputLayerWeight[m][o] = kStandardOutputWeights[m - 1][o - 1] * 1.3f;
}

void randomizeWeights(NetworkState& s) {
    console::seedRandom(console::timer());
    for (int i = 1; i <= kInputs; ++i)
        for (int m = 1; m <= kMiddle; ++m) s.inputLayerWeight[i][m] = console::random() * 2.0f + -1.0f;
    for (int m = 1; m <= kMiddleWithBias; ++m)
        for (int o = 1; o <= kOutputs; ++o) s.outputLayerWeight[m][o] = console::random() * 2.0f + -1.0f;
}

void clearWeightChanges(NetworkState& s) {
    s.inputLayerChange = {};
    s.outputLayerChange = {};
}

}  // namespace demo
