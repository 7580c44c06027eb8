#include "demo/engine/network.h"

#include "console/console.h"
#include "demo/engine/exponential.h"
#include "demo/engine/exponential_simd128.h"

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

constexpr std::string_view kOutputNames[kOutputs + 1] = {"",       "BLUE",  "RED",    "YELLOW",
                                                         "PURPLE", "GREEN", "ORANGE", "BROWN"};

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

// transfer() of a vector sum whose exponential e^-sum is known.
float transferWithExponential(float vectorSum, float e) {
    if (e <= FLT_MAX) return 1.0f / (e + 1.0f);
    return transferInDouble(vectorSum);
}

float transfer(float vectorSum) {
    return transferWithExponential(vectorSum, exponential(-vectorSum));
}

void loadPatternTable(NetworkState& state) {
    state.patternInput = {};
    state.patternTarget = {};
    for (int p = 1; p <= kPatterns; ++p) {
        std::string_view rest = kPatternRecords[p - 1];
        for (int n = 0; n < 6; ++n) {
            std::string_view item = nextItem(rest);
            if (item == "OUTPUT") break;
            if (item == "BLUE")
                state.patternInput[p][1] = 1.0f;
            else if (item == "RED")
                state.patternInput[p][2] = 1.0f;
            else if (item == "YELLOW")
                state.patternInput[p][3] = 1.0f;
        }
        std::string_view output = nextItem(rest);
        for (int o = 1; o <= kOutputs; ++o)
            if (output == kOutputNames[o]) state.patternTarget[p][o] = 1.0f;
    }
}

// The pattern step keeps every sum and product in the order of the rules. It works on whole rows
// of neurons at a time; every lane is a neuron of its own and no lane mixes with another, so the
// results are exactly those of one neuron after the other. Element 0 of each row is unused and
// stays 0. Two versions: the baseline's, four lanes at a time with the single-value exponential,
// and one for machines with AVX2 and FMA, eight lanes at a time with the eight-lane exponential
// and the two steps in one pass. Both give the same bits.
namespace {

// middleSum[1..5], outputSum[1..7]: the layer's vector sums; middleExp, outputExp: e^-sum of each,
// in the same places.
void middleLayerNeuronByNeuron(NetworkState& s, const float* middleSum, const float* middleExp) {
    for (int m = 1; m <= kMiddle; ++m) {
        s.middleVectorSum[m] = middleSum[m];
        s.middleTransfer[m] = transferWithExponential(middleSum[m], middleExp[m]);
    }
}

void outputLayerNeuronByNeuron(NetworkState& s, int p, const float* outputSum,
                               const float* outputExp) {
    for (int o = 1; o <= kOutputs; ++o) {
        s.outputVectorSum[o] = outputSum[o];
        s.outputTransfer[o] = transferWithExponential(outputSum[o], outputExp[o]);
        s.outputError[o] = s.patternTarget[p][o] - s.outputTransfer[o];
    }
}

namespace baseline {

using Lanes = float __attribute__((vector_size(16)));

inline Lanes load(const float* at) {
    Lanes v;
    __builtin_memcpy(&v, at, sizeof v);
    return v;
}
inline void store(float* at, Lanes v) { __builtin_memcpy(at, &v, sizeof v); }

// The row of the five middle neurons (elements 0-5): elements 0-3 and 2-5.
constexpr int kSecondMiddleGroup = 2;

// 1 / (e + 1) lane by lane; an infinite e gives 0 (for the unused element 0).
inline Lanes transferOf(Lanes exponentials) {
    const Lanes one{1.0f, 1.0f, 1.0f, 1.0f};
    return one / (exponentials + one);
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// True when every exponential of a row is a value: an overflow (or a NaN) sends the layer
// through transfer()'s arithmetic neuron by neuron, which stores the neurons before a failing one.
inline bool allValues(Lanes exponentials) {
    const Lanes limit{FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
    const auto values = exponentials <= limit;
#if defined(__wasm_simd128__)
    return wasm_i32x4_all_true(__builtin_bit_cast(v128_t, values));
#else
    return (values[0] & values[1] & values[2] & values[3]) != 0;
#endif
}

// e^x of four lanes: at once with WebAssembly's SIMD, one by one elsewhere.
inline Lanes exponentialOf(Lanes x) {
#if defined(__wasm_simd128__)
    return __builtin_bit_cast(Lanes, exponentialLanes(__builtin_bit_cast(v128_t, x)));
#else
    return Lanes{exponential(x[0]), exponential(x[1]), exponential(x[2]), exponential(x[3])};
#endif
}

void feedForward(NetworkState& s, int p) {
    for (int c = 1; c <= kColours; ++c) s.inputTransfer[c] = s.patternInput[p][c];
    s.inputTransfer[4] = 1.0f;

    Lanes sumLow{}, sumHigh{};
    for (int i = 1; i <= kInputs; ++i) {
        const float in = s.inputTransfer[i];
        sumLow = in * load(&s.inputLayerWeight[i][0]) + sumLow;
        sumHigh = in * load(&s.inputLayerWeight[i][kSecondMiddleGroup]) + sumHigh;
    }
    // e^-sum of elements 1-4 at once, and of element 5.
    const Lanes expFirst = exponentialOf(-Lanes{sumLow[1], sumLow[2], sumLow[3], sumHigh[2]});
    const float expFifth = exponential(-sumHigh[3]);
    if (allValues(expFirst) && expFifth <= FLT_MAX) [[likely]] {
        sumLow[0] = 0.0f;  // element 0 is unused
        store(&s.middleVectorSum[0], sumLow);
        store(&s.middleVectorSum[kSecondMiddleGroup], sumHigh);
        store(&s.middleTransfer[1], transferOf(expFirst));
        s.middleTransfer[5] = 1.0f / (expFifth + 1.0f);
    } else {
        const float middleSum[kMiddle + 1] = {0.0f,      sumLow[1],  sumLow[2],
                                              sumLow[3], sumHigh[2], sumHigh[3]};
        const float middleExp[kMiddle + 1] = {0.0f,        expFirst[0], expFirst[1],
                                              expFirst[2], expFirst[3], expFifth};
        middleLayerNeuronByNeuron(s, middleSum, middleExp);
    }
    s.middleTransfer[6] = 1.0f;

    Lanes outLow{}, outHigh{};
    for (int m = 1; m <= kMiddleWithBias; ++m) {
        const float middle = s.middleTransfer[m];
        outLow = middle * load(&s.outputLayerWeight[m][0]) + outLow;
        outHigh = middle * load(&s.outputLayerWeight[m][4]) + outHigh;
    }
    Lanes expLow = exponentialOf(-outLow);
    const Lanes expHigh = exponentialOf(-outHigh);
    if (allValues(expLow) && allValues(expHigh)) [[likely]] {
        expLow[0] = kInfinity;  // element 0's transfer value is 0
        const Lanes transferLow = transferOf(expLow), transferHigh = transferOf(expHigh);
        store(&s.outputVectorSum[0], outLow);
        store(&s.outputVectorSum[4], outHigh);
        store(&s.outputTransfer[0], transferLow);
        store(&s.outputTransfer[4], transferHigh);
        store(&s.outputError[0], load(&s.patternTarget[p][0]) - transferLow);
        store(&s.outputError[4], load(&s.patternTarget[p][4]) - transferHigh);
    } else {
        float outputSum[kOutputs + 1], outputExp[kOutputs + 1];
        store(&outputSum[0], outLow);
        store(&outputSum[4], outHigh);
        store(&outputExp[0], expLow);
        store(&outputExp[4], expHigh);
        outputLayerNeuronByNeuron(s, p, outputSum, outputExp);
    }
    s.outputVectorSum[0] = 0.0f;
}

// Four rows of four as their four columns.
struct Columns {
    Lanes column[4];
};

inline Columns columnsOf(Lanes a, Lanes b, Lanes c, Lanes d) {
    const Lanes abLow = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Lanes abHigh = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Lanes cdLow = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Lanes cdHigh = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    return {{__builtin_shufflevector(abLow, cdLow, 0, 1, 4, 5),
             __builtin_shufflevector(abLow, cdLow, 2, 3, 6, 7),
             __builtin_shufflevector(abHigh, cdHigh, 0, 1, 4, 5),
             __builtin_shufflevector(abHigh, cdHigh, 2, 3, 6, 7)}};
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
    // The terms of each middle neuron's share of the error: its seven changes times 4/7.
    Lanes termLow[kMiddle + 1] = {}, termHigh[kMiddle + 1] = {};
    for (int m = 1; m <= kMiddleWithBias; ++m) {
        const float middle = s.middleTransfer[m];
        const Lanes changeLow = leadLow * middle * outLow;
        const Lanes changeHigh = leadHigh * middle * outHigh;
        store(&s.outputLayerChange[m][0], changeLow);
        store(&s.outputLayerChange[m][4], changeHigh);
        store(&s.outputLayerWeight[m][0], load(&s.outputLayerWeight[m][0]) + changeLow);
        store(&s.outputLayerWeight[m][4], load(&s.outputLayerWeight[m][4]) + changeHigh);
        if (m > kMiddle) break;
        termLow[m] = changeLow * fourSevenths;
        termHigh[m] = changeHigh * fourSevenths;
    }
    // The shares, each its terms summed in order, worked across the middle neurons (elements 0-3
    // and 2-5) one output at a time: the terms' rows turned into columns. (A trained network's
    // terms are tiny numbers, slow on the processor: the fewer operations on them the better.)
    const Columns lowFirst = columnsOf(termLow[0], termLow[1], termLow[2], termLow[3]);
    const Columns highFirst = columnsOf(termHigh[0], termHigh[1], termHigh[2], termHigh[3]);
    const Columns lowSecond = columnsOf(termLow[2], termLow[3], termLow[4], termLow[5]);
    const Columns highSecond = columnsOf(termHigh[2], termHigh[3], termHigh[4], termHigh[5]);
    Lanes sumFirst{}, sumSecond{};
    for (int o = 1; o <= 3; ++o) {
        sumFirst = sumFirst + lowFirst.column[o];
        sumSecond = sumSecond + lowSecond.column[o];
    }
    for (int o = 0; o <= 3; ++o) {
        sumFirst = sumFirst + highFirst.column[o];
        sumSecond = sumSecond + highSecond.column[o];
    }
    const Lanes middleFirst = load(&s.middleTransfer[0]);
    const Lanes middleSecond = load(&s.middleTransfer[kSecondMiddleGroup]);
    sumFirst[0] = 0.0f;  // element 0 is unused
    store(&s.sumWeights[0], sumFirst);
    store(&s.sumWeights[kSecondMiddleGroup], sumSecond);
    const Lanes leadFirst = (one - middleFirst) * sumFirst;
    const Lanes leadSecond = (one - middleSecond) * sumSecond;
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

void patternStep(NetworkState& s, int p) {
    baseline::feedForward(s, p);
    baseline::adjustWeights(s);
}

}  // namespace baseline

#if defined(__x86_64__)

namespace avx2 {

#define ORVALE_AVX2 __attribute__((target("avx2,fma"), always_inline)) inline

// A row of six (element 0 and the five middle neurons) is kept as its halves, elements 0-3 and
// 4-5 with two lanes of 0, from the load to the store: one load and one store of four and of two,
// so that the next step's loads meet this step's stores whole, and no lane crosses between halves
// on the way from the weights to the exponentials and back.
using Six = LaneHalves;

ORVALE_AVX2 Six loadSix(const float* at) {
    return {_mm_loadu_ps(at),
            _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + 4)))};
}
ORVALE_AVX2 void storeSix(float* at, Six v) {
    _mm_storeu_ps(at, v.low);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 4), _mm_castps_si128(v.high));
}
ORVALE_AVX2 Six sum(Six a, Six b) { return {_mm_add_ps(a.low, b.low), _mm_add_ps(a.high, b.high)}; }
ORVALE_AVX2 Six difference(Six a, Six b) {
    return {_mm_sub_ps(a.low, b.low), _mm_sub_ps(a.high, b.high)};
}
ORVALE_AVX2 Six product(Six a, Six b) {
    return {_mm_mul_ps(a.low, b.low), _mm_mul_ps(a.high, b.high)};
}
ORVALE_AVX2 Six product(Six a, __m128 b) { return {_mm_mul_ps(a.low, b), _mm_mul_ps(a.high, b)}; }
ORVALE_AVX2 Six everyLane(float value) { return {_mm_set1_ps(value), _mm_set1_ps(value)}; }
// Lane n of eight lanes in halves, in every lane of four, and of eight.
ORVALE_AVX2 __m128 lane(LaneHalves v, int n) {
    return _mm_permutevar_ps(n < 4 ? v.low : v.high, _mm_set1_epi32(n % 4));
}
ORVALE_AVX2 __m256 wholeLane(LaneHalves v, int n) {
    return _mm256_permutevar8x32_ps(_mm256_castps128_ps256(n < 4 ? v.low : v.high),
                                    _mm256_set1_epi32(n % 4));
}
ORVALE_AVX2 __m256 whole(LaneHalves v) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(v.low), v.high, 1);
}
ORVALE_AVX2 LaneHalves loadHalves(const float* at) {
    return {_mm_loadu_ps(at), _mm_loadu_ps(at + 4)};
}
ORVALE_AVX2 void storeHalves(float* at, LaneHalves v) {
    _mm_storeu_ps(at, v.low);
    _mm_storeu_ps(at + 4, v.high);
}
ORVALE_AVX2 Six negated(Six v) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    return {_mm_xor_ps(v.low, sign), _mm_xor_ps(v.high, sign)};
}
ORVALE_AVX2 bool allValues(LaneHalves exponentials) {
    const __m256 limit = _mm256_set1_ps(FLT_MAX);
    return _mm256_movemask_ps(_mm256_cmp_ps(whole(exponentials), limit, _CMP_LE_OQ)) == 0xff;
}
// n / (e + 1).
ORVALE_AVX2 LaneHalves quotientOf(float n, LaneHalves exponentials) {
    const __m128 one = _mm_set1_ps(1.0f);
    return {_mm_div_ps(_mm_set1_ps(n), _mm_add_ps(exponentials.low, one)),
            _mm_div_ps(_mm_set1_ps(n), _mm_add_ps(exponentials.high, one))};
}
// The middle row from middleTransfer: lane 0 0, elements 1-5, the bias neuron's 1.0 in element 6.
ORVALE_AVX2 Six storedMiddle(const NetworkState& s) {
    const auto& mt = s.middleTransfer;
    return {_mm_setr_ps(0.0f, mt[1], mt[2], mt[3]), _mm_setr_ps(mt[4], mt[5], mt[6], 0.0f)};
}

// What the weight changes take from the forward pass.
struct Forward {
    float in[kInputs + 1];
    Six middle;  // element 0: 0, elements 1-5: the middle neurons, element 6: the bias neuron's 1.0
    LaneHalves out;  // lane 0: 0, lanes 1-7: the output neurons
    LaneHalves error;
};

ORVALE_AVX2 Forward forward(NetworkState& s, int p) {
    Forward f;
    f.in[0] = 0.0f;
    for (int c = 1; c <= kColours; ++c) f.in[c] = s.inputTransfer[c] = s.patternInput[p][c];
    f.in[4] = s.inputTransfer[4] = 1.0f;

    // Each layer's sums are worked out negated, from negated terms, for the exponentials of -sum:
    // negation is exact and rounding symmetric, so the bits are those of the sums. The 0 a sum
    // starts from only turns a sum of -0 into +0, which leaves e^-sum as it is: it is added to the
    // stored sums, away from the way to the next layer.
    Six negatedSum = product(loadSix(&s.inputLayerWeight[1][0]), _mm_set1_ps(-f.in[1]));
    for (int i = 2; i <= kInputs; ++i)
        negatedSum =
            sum(product(loadSix(&s.inputLayerWeight[i][0]), _mm_set1_ps(-f.in[i])), negatedSum);
    const Six middleExp = exponentialLanes(negatedSum);
    const Six middleSum = difference(everyLane(0.0f), negatedSum);
    Six negatedMiddle;  // elements 1-5
    if (allValues(middleExp)) [[likely]] {
        storeSix(&s.middleVectorSum[0], middleSum);
        negatedMiddle = quotientOf(-1.0f, middleExp);
        const Six middle = negated(negatedMiddle);
        // Element 0 is 0, element 6 the bias neuron.
        f.middle = {_mm_blend_ps(middle.low, _mm_setzero_ps(), 0b0001),
                    _mm_blend_ps(middle.high, _mm_setr_ps(0, 0, 1, 0), 0b1100)};
        storeSix(&s.middleTransfer[0], f.middle);
        s.middleTransfer[6] = 1.0f;
    } else {
        float sums[8], exponentials[8];
        storeHalves(sums, middleSum);
        storeHalves(exponentials, middleExp);
        middleLayerNeuronByNeuron(s, sums, exponentials);
        s.middleTransfer[6] = 1.0f;
        f.middle = storedMiddle(s);
        negatedMiddle = negated(f.middle);
    }

    LaneHalves negatedOut = product(loadHalves(&s.outputLayerWeight[1][0]), lane(negatedMiddle, 1));
    for (int m = 2; m <= kMiddle; ++m)
        negatedOut = sum(product(loadHalves(&s.outputLayerWeight[m][0]), lane(negatedMiddle, m)),
                         negatedOut);
    negatedOut = sum(negated(loadHalves(&s.outputLayerWeight[kMiddleWithBias][0])), negatedOut);
    const LaneHalves out = difference(everyLane(0.0f), negatedOut);
    const LaneHalves outputExp = exponentialLanes(negatedOut);
    if (allValues(outputExp)) [[likely]] {
        const LaneHalves transfer = quotientOf(1.0f, outputExp);
        f.out = {_mm_blend_ps(transfer.low, _mm_setzero_ps(), 0b0001), transfer.high};
        f.error = difference(loadHalves(&s.patternTarget[p][0]), f.out);
        storeHalves(&s.outputVectorSum[0], out);
        storeHalves(&s.outputTransfer[0], f.out);
        storeHalves(&s.outputError[0], f.error);
    } else {
        float outputSum[kOutputs + 1], exponentials[kOutputs + 1];
        storeHalves(outputSum, out);
        storeHalves(exponentials, outputExp);
        outputLayerNeuronByNeuron(s, p, outputSum, exponentials);
        f.out = loadHalves(&s.outputTransfer[0]);
        f.error = loadHalves(&s.outputError[0]);
    }
    s.outputVectorSum[0] = 0.0f;
    return f;
}

ORVALE_AVX2 void adjust(NetworkState& s, const Forward& f) {
    const __m256 one = _mm256_set1_ps(1.0f);
    // (1 - out) x 4 x error, the factors of each output's changes that do not depend on m.
    const LaneHalves leadHalves =
        product(product(difference(everyLane(1.0f), f.out), _mm_set1_ps(4.0f)), f.error);
    const __m256 lead = whole(leadHalves), out = whole(f.out);
    for (int m = 1; m <= kMiddleWithBias; ++m) {
        const __m256 middle = m == kMiddleWithBias ? one : wholeLane(f.middle, m);
        const __m256 change = _mm256_mul_ps(_mm256_mul_ps(lead, middle), out);
        _mm256_storeu_ps(&s.outputLayerChange[m][0], change);
        _mm256_storeu_ps(&s.outputLayerWeight[m][0],
                         _mm256_add_ps(_mm256_loadu_ps(&s.outputLayerWeight[m][0]), change));
    }
    // Each middle neuron's share of the error, its seven changes times 4/7 summed in order: the
    // same changes worked out across the middle neurons, one output at a time.
    const __m128 fourSevenths = _mm_set1_ps(0.5714286f);
    Six sumWeights = everyLane(0.0f);
    for (int o = 1; o <= kOutputs; ++o) {
        const Six change = product(product(f.middle, lane(leadHalves, o)), lane(f.out, o));
        sumWeights = sum(sumWeights, product(change, fourSevenths));
    }
    storeSix(&s.sumWeights[0], sumWeights);
    // (1 - middle) x sum of weight changes, the factors of each middle neuron's changes that do not
    // depend on i.
    const Six middleLead = product(difference(everyLane(1.0f), f.middle), sumWeights);
    for (int i = 1; i <= kInputs; ++i) {
        const Six change = product(product(middleLead, _mm_set1_ps(f.in[i])), f.middle);
        storeSix(&s.inputLayerChange[i][0], change);
        storeSix(&s.inputLayerWeight[i][0], sum(loadSix(&s.inputLayerWeight[i][0]), change));
    }
}

__attribute__((target("avx2,fma"))) void feedForward(NetworkState& s, int p) { forward(s, p); }

__attribute__((target("avx2,fma"))) void adjustWeights(NetworkState& s) {
    Forward f;
    for (int i = 0; i <= kInputs; ++i) f.in[i] = s.inputTransfer[i];
    f.middle = storedMiddle(s);
    f.out = loadHalves(&s.outputTransfer[0]);
    f.error = loadHalves(&s.outputError[0]);
    adjust(s, f);
}

__attribute__((target("avx2,fma"))) void patternStep(NetworkState& s, int p) {
    adjust(s, forward(s, p));
}

#undef ORVALE_AVX2

}  // namespace avx2

#endif

struct StepVersion {
    void (*feedForward)(NetworkState&, int);
    void (*adjustWeights)(NetworkState&);
    void (*patternStep)(NetworkState&, int);
};

constexpr StepVersion kBaselineStep{baseline::feedForward, baseline::adjustWeights,
                                    baseline::patternStep};
#if defined(__x86_64__)
constexpr StepVersion kAvx2FmaStep{avx2::feedForward, avx2::adjustWeights, avx2::patternStep};

bool machineHasAvx2Fma() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
#else
constexpr StepVersion kAvx2FmaStep = kBaselineStep;  // never chosen

bool machineHasAvx2Fma() { return false; }
#endif

const StepVersion* step = machineHasAvx2Fma() ? &kAvx2FmaStep : &kBaselineStep;

}  // namespace

void feedForward(NetworkState& s, int p) { step->feedForward(s, p); }
void adjustWeights(NetworkState& s) { step->adjustWeights(s); }
void patternStep(NetworkState& s, int p) { step->patternStep(s, p); }

StepInstructions stepInstructions() {
    return step == &kAvx2FmaStep ? StepInstructions::Avx2Fma : StepInstructions::Baseline;
}

bool useStepInstructions(StepInstructions instructions) {
    if (instructions == StepInstructions::Avx2Fma && !machineHasAvx2Fma()) return false;
    step = instructions == StepInstructions::Avx2Fma ? &kAvx2FmaStep : &kBaselineStep;
    return true;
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
        for (int m = 1; m <= kMiddle; ++m)
            s.inputLayerWeight[i][m] = kStandardInputWeights[i - 1][m - 1];
    for (int m = 1; m <= kMiddleWithBias; ++m)
        for (int o = 1; o <= kOutputs; ++o)
            s.outputLayerWeight[m][o] = kStandardOutputWeights[m - 1][o - 1] * 1.3f;
}

void randomizeWeights(NetworkState& s) {
    console::seedRandom(s.randomSeed ? *s.randomSeed : console::timer());
    for (int i = 1; i <= kInputs; ++i)
        for (int m = 1; m <= kMiddle; ++m)
            s.inputLayerWeight[i][m] = console::random() * 2.0f + -1.0f;
    for (int m = 1; m <= kMiddleWithBias; ++m)
        for (int o = 1; o <= kOutputs; ++o)
            s.outputLayerWeight[m][o] = console::random() * 2.0f + -1.0f;
}

void clearWeightChanges(NetworkState& s) {
    s.inputLayerChange = {};
    s.outputLayerChange = {};
}

}  // namespace demo
