// newsheet's worksheet as records: the range writer's new worksheet of the kind, with every range
// name in its one run of name records and the cells where that new worksheet keeps them.
#pragma once

#include "worksheet/byte_stream.h"
#include "worksheet/range_cell.h"
#include "worksheet/range_data.h"
#include "worksheet/worksheet.h"

#include <functional>
#include <string>
#include <vector>

namespace worksheet {

struct PlacedRange {
    std::string upperName;
    RangeCorners corners;
};

// Cells that come from their source while the worksheet is written: where they lie, and the
// reading that hands them out, row by row, at their worksheet places.
struct StreamedCells {
    ColumnTable places{};  // each column's first and last rows in the worksheet
    std::function<bool(const CellSink& put)> write;
};

struct NewSheet {
    WorksheetKind kind = WorksheetKind::Wks;
    std::vector<PlacedRange> ranges;      // at least one
    std::vector<RangeCell> cells;         // at their worksheet places, row by row, left to right
    std::vector<StreamedCells> streamed;  // below the cells, one below the other
};

// Appends the whole worksheet; false once the writer has failed or a streamed source has.
bool encodeSheet(ByteWriter& out, const NewSheet& sheet);

}  // namespace worksheet
