/*
 * Makes a network from records already read, then goes back to their worksheet for the row they
 * start on and stores it in the network.
 */
#include "environment/create/network_from_sheet.h"

#include "worksheet/range_reading.h"

#include <strings.h>
#include <sstream>

namespace environment {

int traindataFirstRow(const std::string& worksheet) {
    std::ostringstream ignored;
    const std::optional<std::vector<worksheet::RangeName>> names =
        worksheet::readRangeNames(worksheet, worksheet, ignored);
    if (!names) return 0;
    // startRow counts from 0 and the result from 1, so 4 gives 5 and 0 stays free for "not found".
    for (const worksheet::RangeName& name : *names)
        if (::strcasecmp(name.name.c_str(), "TRAINDATA") == 0) return name.corners.startRow + 1;
    return 0;
}

MadeNetwork networkFromSheet(const std::vector<std::vector<double>>& records,
                             const NetworkShape& shape, const std::string& networkName,
                             const std::string& worksheet, std::uint32_t seed) {
    MadeNetwork made = makeNetwork(records, shape.inputs, shape.middle, shape.outputs, seed,
                                   networkName + " made from " + worksheet);
    // A row that cannot be found is stored as 0 and does not fail the network.
    if (made.problem.empty())
        made.network.extraInt[0] = static_cast<std::int16_t>(traindataFirstRow(worksheet));
    return made;
}

}  // namespace environment
