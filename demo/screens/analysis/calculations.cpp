/*
 * Works out again, from the state a pattern step left behind, the intermediate numbers of that
 * step, without altering the state. The stored weights already include the last change, so the
 * transfer calculations first take it off to get the weights the forward pass used. The change
 * calculations build their result one factor at a time, in single precision.
 */
#include "demo/screens/analysis/calculations.h"

#include "demo/screens/analysis/screen_drawing.h"

namespace demo {
namespace {

// The products and their sum, added in the order of the neurons below in single precision.
void sumUp(TransferCalculation& c) {
    c.vectorSum = 0.0f;
    for (int j = 1; j <= c.count; ++j) {
        c.vectorValue[j] = c.weight[j] * c.transfer[j];
        c.vectorSum = c.vectorSum + c.vectorValue[j];
    }
}

}  // namespace

// The first index is the neuron below, the second the one above. A stored weight of 0.75 whose
// last change was 0.25 gives 0.5.
float priorWeight(const NetworkState& state, bool inputLayer, int from, int to) {
    return inputLayer ? state.inputLayerWeight[from][to] - state.inputLayerChange[from][to]
                      : state.outputLayerWeight[from][to] - state.outputLayerChange[from][to];
}

float lastChange(const NetworkState& state, bool inputLayer, int from, int to) {
    return inputLayer ? state.inputLayerChange[from][to] : state.outputLayerChange[from][to];
}

TransferCalculation middleTransferCalculation(const NetworkState& state, int middle) {
    TransferCalculation c;
    c.count = kInputs;
    for (int j = 1; j <= kInputs; ++j) {
        c.transfer[j] = state.inputTransfer[j];
        c.weight[j] = priorWeight(state, true, j, middle);
    }
    sumUp(c);
    return c;
}

TransferCalculation outputTransferCalculation(const NetworkState& state, int output) {
    TransferCalculation c;
    // The bias neuron feeds the outputs too, so its product belongs in the sum.
    c.count = kMiddleWithBias;
    for (int j = 1; j <= kMiddleWithBias; ++j) {
        c.transfer[j] = state.middleTransfer[j];
        c.weight[j] = priorWeight(state, false, j, output);
    }
    sumUp(c);
    return c;
}

OutputChange outputChangeCalculation(const NetworkState& state, int m, int o) {
    OutputChange c;
    c.target = state.patternTarget[trainedPattern(state)][o];
    c.output = state.outputTransfer[o];
    c.middle = state.middleTransfer[m];
    // For output 0.5, middle 0.5 and target 1 the change goes 0.25, 0.125, 0.0625 and ends at
    // 0.25. Regrouping the factors could alter the last digits.
    c.outputSquared = c.output * c.output;
    c.change = c.output - c.outputSquared;
    c.change = c.change * c.middle;
    c.change = c.change * (c.target - c.output);
    c.change = c.change * 4.0f;
    return c;
}

InputChange inputChangeCalculation(const NetworkState& state, int i, int m) {
    InputChange c;
    // Sums the changes stored by the last step, not the weights themselves; the sum starts from
    // the struct's initial 0.
    for (int o = 1; o <= kOutputs; ++o)
        c.sumOfChanges = c.sumOfChanges + state.outputLayerChange[m][o];
    c.input = state.inputTransfer[i];
    c.middle = state.middleTransfer[m];
    c.middleSquared = c.middle * c.middle;
    c.change = c.middle - c.middleSquared;
    c.change = c.change * c.input;
    c.change = c.change * c.sumOfChanges;
    c.change = c.change * 4.0f;
    // Multiplying by 4 and then dividing by 7 applies the 4/7 of the formula: middle 0.5, input 1
    // and a sum of 7 give 1.75, then 7, then 1.
    c.change = c.change / 7.0f;
    return c;
}

}  // namespace demo
