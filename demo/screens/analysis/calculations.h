// The numbers of numerical analysis screens 4 to 7, worked out from the network as the last
// pattern step left it, for the screens and for the manual's figures alike.
#pragma once

#include "demo/engine/network.h"

namespace demo {

// Screens 2 and 3: the weight of the connection from -> to of the input layer (or else of the
// output layer) as it was during the last forward pass, and the change the last step added to it.
float priorWeight(const NetworkState& state, bool inputLayer, int from, int to);
float lastChange(const NetworkState& state, bool inputLayer, int from, int to);

// Screens 4 and 5: the neurons below the chosen one, the weights into it as they were during the
// last forward pass (weight minus its last change), their products and their running sum.
struct TransferCalculation {
    int count = 0;  // neurons below: 4 inputs or 6 middle neurons, indexed from 1
    float transfer[kMiddleWithBias + 1]{};
    float weight[kMiddleWithBias + 1]{};
    float vectorValue[kMiddleWithBias + 1]{};
    float vectorSum = 0;
};

TransferCalculation middleTransferCalculation(const NetworkState& state, int middle);
TransferCalculation outputTransferCalculation(const NetworkState& state, int output);

// Screen 6: the change of the weight from middle neuron m to output neuron o.
struct OutputChange {
    float target = 0, output = 0, middle = 0, outputSquared = 0;
    float change = 0;  // (output - output^2) x middle x (target - output) x 4
};

OutputChange outputChangeCalculation(const NetworkState& state, int m, int o);

// Screen 7: the change of the weight from input neuron i to middle neuron m.
struct InputChange {
    float sumOfChanges = 0;  // of the weights from m to the seven outputs
    float input = 0, middle = 0, middleSquared = 0;
    float change = 0;  // (middle - middle^2) x input x sum x 4 / 7
};

InputChange inputChangeCalculation(const NetworkState& state, int i, int m);

}  // namespace demo
