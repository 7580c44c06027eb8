// What the full-screen create and its command line share: a new network made from a worksheet's
// TRAINDATA records, knowing the worksheet row its records start on.
#pragma once

#include "environment/network/making.h"

#include <cstdint>
#include <string>
#include <vector>

namespace environment {

struct NetworkShape {
    int inputs = 0;
    int outputs = 0;
    int middle = 0;
};

// The worksheet row (from 1) of TRAINDATA's first record, or 0 when it cannot be told.
int traindataFirstRow(const std::string& worksheet);

// makeNetwork on the records, the header naming the network and the worksheet, TRAINDATA's first
// row kept in the file so that train can name the worksheet rows it has not learned.
MadeNetwork networkFromSheet(const std::vector<std::vector<double>>& records,
                             const NetworkShape& shape, const std::string& networkName,
                             const std::string& worksheet, std::uint32_t seed);

}  // namespace environment
