// newsheet's worksheet as records: the range writer's new worksheet of the kind, with every range
// name in its one run of name records and the cells where that new worksheet keeps them.
#pragma once

#include "worksheet/byte_stream.h"
#include "worksheet/range_cell.h"
#include "worksheet/range_data.h"
#include "worksheet/worksheet.h"

#include <string>
#include <vector>

namespace environment {

struct PlacedRange {
    std::string upperName;
    rangewriter::RangeCorners corners;
};

struct NewSheet {
    rangewriter::WorksheetKind kind = rangewriter::WorksheetKind::Wks;
    std::vector<PlacedRange> ranges;  // at least one
    std::vector<RangeCell> cells;     // at their worksheet places, row by row, left to right
};

// Appends the whole worksheet; false once the writer has failed.
bool encodeSheet(rangewriter::ByteWriter& out, const NewSheet& sheet);

}  // namespace environment
