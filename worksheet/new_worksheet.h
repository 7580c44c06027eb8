// The empty worksheet PUTRANGE writes when its source doesn't exist: the fixed records of each
// kind with the target range's name defined at A1, exactly as large as the data.
#pragma once

#include "worksheet/range_data.h"
#include "worksheet/worksheet.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace worksheet {

// Appends the kind's whole record sequence, the range name covering A1 to (columnCount - 1,
// rowCount - 1); returns false once the writer has failed.
bool encodeNewWorksheet(ByteWriter& out, WorksheetKind kind, std::string_view upperName,
                        const RangeDataSummary& summary);

// Writes the new worksheet under path, never replacing an existing file, through a temporary file
// renamed to path once whole. When it can't be created prints "creation failed: <the system's
// reason>"; when it can't be written nothing is left. Returns whether path now holds the worksheet.
bool writeNewWorksheet(const std::string& path, WorksheetKind kind, std::string_view upperName,
                       const RangeDataSummary& summary, std::ostream& err);

}  // namespace worksheet
