// A named range as a workbook (.xlsx) that today's spreadsheet programs open as it is: one sheet
// named after the range, numbers as numbers, labels as text.
#pragma once

#include "worksheet/range_reading.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace environment {

// Writes the cells of the range rangeName into the workbook outputName through the file library:
// nothing is under the name until the whole workbook is on the disk. False after a one-line
// message on err, with whatever was under the name untouched; a getrange built without
// libxlsxwriter says so.
bool writeRangeWorkbook(const worksheet::RangeCells& cells, std::string_view rangeName,
                        const std::string& outputName, std::ostream& err);

}  // namespace environment
