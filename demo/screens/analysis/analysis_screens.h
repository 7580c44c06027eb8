// The numerical analysis (main-menu key "4") and the graphical analysis (key "5").
#pragma once

#include "demo/engine/network.h"

namespace demo {

// The numerical analysis menu and its seven screens; returns on Esc. Failures propagate as
// console::Failure to the main menu's handler.
void NumericalAnalysisMenu(const NetworkState& state);
// The graph menu and the six history graphs; returns on Esc.
void GraphMenu(const NetworkState& state);

// The seven screens of the numerical analysis menu; each returns after its key (or on Esc).
// Screen 1: transfer values and targets of every neuron.
void TransferValuesScreen(const NetworkState& state);
// Screen 2: each weight as it was during the last forward pass (weight minus its last change).
void ConnectionWeightsScreen(const NetworkState& state);
// Screen 3: the last change of each weight.
void WeightChangesScreen(const NetworkState& state);
// Screen 4: the transfer value of a chosen middle neuron, step by step.
void MiddleTransferCalculation(const NetworkState& state);
// Screen 5: the transfer value of a chosen output neuron, step by step.
void OutputTransferCalculation(const NetworkState& state);
// Screen 6: the change of a chosen middle-to-output weight.
void OutputChangeCalculation(const NetworkState& state);
// Screen 7: the change of a chosen input-to-middle weight.
void InputChangeCalculation(const NetworkState& state);

// The message box telling that middle neuron 6 is a bias neuron, with the given second line at
// row 14; returns after a key.
void BiasNeuronNotice(const char* secondLine, int secondLineColumn);

// The six training-history series, numbered as on the graph menu.
enum class HistorySeries {
    AverageError = 1,   // ERRFUNC
    MaximumError,       // MAXERR
    InputLayerWeight,   // GRAPHS1
    MiddleTransfer,     // GRAPHS2
    OutputLayerWeight,  // GRAPHS3
    OutputTransfer,     // GRAPHS4
};

// Plots one series from its history file on the graphics page; returns to the text screen after
// a key, or after the "GRAPHICS FILES ARE EMPTY." notice when the file holds fewer than three
// values. A flat scale (all scanned values equal) puts its points on the middle line, y = 110.
void HistoryGraph(HistorySeries series);

}  // namespace demo
