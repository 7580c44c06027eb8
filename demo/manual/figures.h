// The manual's figures: the transfer function's graph and a diagram for each numerical analysis
// screen, drawn from the network as the screens would show it.
#pragma once

#include "demo/engine/network.h"

#include <string>
#include <vector>

namespace demo::manual {

struct Figure {
    std::string fileName;                   // "screen-4.svg"
    std::string text;                       // the SVG document
    std::vector<std::string> crossedTexts;  // texts a line or a text runs into: none in a good one
};

// "BLUE" ... "BROWN": the colour of output neuron o (1 to 7).
const char* outputName(int o);

// The figures for the network after its last pattern step (the manual's: the first step from the
// standard weights); screens 4 to 7 for neuron 1 and for the connections from neuron 1.
std::vector<Figure> manualFigures(const NetworkState& state);

}  // namespace demo::manual
