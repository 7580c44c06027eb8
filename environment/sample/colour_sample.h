// The sample the environment ships: the primary-colour mixing table as a worksheet with TRAINDATA,
// TESTDATA and RESULTS ranges, and a network file trained on it by the environment's own code.
#pragma once

#include "environment/network/network_data.h"
#include "testkit/worksheet_builder.h"

#include <string>
#include <vector>

namespace environment {

// The seven records: blue, red, yellow present (1) or not (0), then one output per colour (blue,
// red, yellow, violet, green, orange, brown), 1 for the colour the mixture gives.
const std::vector<std::vector<double>>& colourMixingRecords();

// COLOURS.WKS: TRAINDATA A4:J10, TESTDATA A14:C20 (the seven mixtures), RESULTS E14:K20 (empty),
// with headings above each block.
testkit::Bytes colourWorksheet();

// The network made from TRAINDATA (3 inputs, 5 middle neurons, 7 outputs) and trained until its
// average error is below 1 %; the same every time.
NetworkFile colourNetwork();

// Writes COLOURS.WKS and COLOURS.NET into the folder; "" or what went wrong.
std::string writeColourSample(const std::string& folder);

}  // namespace environment
