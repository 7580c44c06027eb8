// The merge: one forward pass over the source worksheet that writes the destination with the
// named range's cells replaced by the range data, the range's other cells cleared, and the data
// cells the source lacks inserted in cell order (row by row, left to right).
#pragma once

#include "worksheet/range_data.h"
#include "worksheet/worksheet.h"

#include <functional>
#include <iosfwd>
#include <string>

namespace worksheet {

// The named range and the data rectangle in its upper left corner, inclusive (worksheet columns
// and rows; the last row/column lies before the first for empty data).
struct MergePlan {
    RangeCorners range;
    long dataFirstColumn = 0;
    long dataLastColumn = 0;
    long dataFirstRow = 0;
    long dataLastRow = 0;
};

// Computes the plan and moves the summary (maxRow, maxColumn, columnTable) onto worksheet
// columns and rows; prints "Column greater than 'IV' implied." when a used column lands beyond IV.
bool prepareMerge(RangeDataSummary& summary, const RangeCorners& range, MergePlan& plan,
                  std::ostream& err);

// The data cells in the merge's order, row by row, each read with the delimiter after it (the line
// end when isLastCell): from a range-data file, or from cells already in memory. False after a
// message when the next cell can't be had.
using DataCells = std::function<bool(bool isLastCell, CellValue& value)>;

// The cells of a range-data file at its first data line (readCellValue).
DataCells dataCellsOf(RangeDataFile& data, std::ostream& err);

// Writes the merged worksheet to destination from the source (checked, any position) and the
// data cells, and flushes it. Read and write failures print "Error: Disk
// error, or <sourceName>: unexpected end of file in merge."; the range data, RANGE and CPI
// failures print their own messages.
bool mergeRange(WorksheetReader& source, WorksheetKind kind, const DataCells& data,
                RangeDataSummary& summary, const MergePlan& plan, ByteWriter& destination,
                const std::string& sourceName, std::ostream& err);

// Prints "Error: Disk error, or <sourceName>: unexpected end of file in merge.".
void reportMergeDiskError(std::ostream& err, const std::string& sourceName);

}  // namespace worksheet
