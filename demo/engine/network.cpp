#include "demo/engine/network.h"

#include "console/console.h"

#include <cfloat>
#include <cmath>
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

float transfer(float vectorSum) {
    float e = std::exp(-vectorSum);
    // Catches infinity and NaN alike: neither may become a transfer value.
    if (!(e <= FLT_MAX)) overflow();
    return 1.0f / (e + 1.0f);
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

void feedForward(NetworkState& s, int p) {
    for (int c = 1; c <= kColours; ++c) s.inputTransfer[c] = s.patternInput[p][c];
    s.inputTransfer[4] = 1.0f;
    for (int m = 1; m <= kMiddle; ++m) {
        float sum = 0.0f;
        for (int i = 1; i <= kInputs; ++i) sum = s.inputTransfer[i] * s.inputLayerWeight[i][m] + sum;
        s.middleVectorSum[m] = sum;
        s.middleTransfer[m] = transfer(sum);
    }
    s.middleTransfer[6] = 1.0f;
    for (int o = 1; o <= kOutputs; ++o) {
        float sum = 0.0f;
        for (int m = 1; m <= kMiddleWithBias; ++m)
            sum = s.middleTransfer[m] * s.outputLayerWeight[m][o] + sum;
        s.outputVectorSum[o] = sum;
        s.outputTransfer[o] = transfer(sum);
        s.outputError[o] = s.patternTarget[p][o] - s.outputTransfer[o];
    }
}

void adjustWeights(NetworkState& s) {
    for (int o = 1; o <= kOutputs; ++o) {
        // The product runs left to right; its first three factors do not depend on m.
        const float lead = (1.0f - s.outputTransfer[o]) * 4.0f * s.outputError[o];
        for (int m = 1; m <= kMiddleWithBias; ++m) {
            const float change = lead * s.middleTransfer[m] * s.outputTransfer[o];
            s.outputLayerChange[m][o] = change;
            s.outputLayerWeight[m][o] += change;
        }
    }
    for (int m = 1; m <= kMiddle; ++m) {
        float sum = 0.0f;
        for (int o = 1; o <= kOutputs; ++o) sum = sum + s.outputLayerChange[m][o] * 0.5714286f;
        s.sumWeights[m] = sum;
    }
    for (int m = 1; m <= kMiddle; ++m) {
        const float lead = (1.0f - s.middleTransfer[m]) * s.sumWeights[m];
        for (int i = 1; i <= kInputs; ++i) {
            const float change = lead * s.inputTransfer[i] * s.middleTransfer[m];
            s.inputLayerChange[i][m] = change;
            s.inputLayerWeight[i][m] += change;
        }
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
