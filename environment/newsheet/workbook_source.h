// A workbook's sheet as newsheet's source (book.xlsx, book.ods, book.xlsx:Sheet2): gnumeric's
// ssconvert writes the sheet as CSV into a private temporary folder, which is then read as a CSV
// file is, with the same cell rules and heading row checks.
#pragma once

#include "environment/newsheet/range_sources.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace environment {

struct WorkbookSheet {
    std::string path;   // the workbook's file
    std::string sheet;  // its sheet's name; empty for the first sheet
};

// The workbook's sheet a SOURCE names: a file ending in .xlsx or .ods (any case), then ":" and
// a sheet's name or nothing; nullopt when the source names no workbook.
std::optional<WorkbookSheet> workbookSheetOf(const std::string& source);

// The sheet's cells as readCsvRange reads a CSV file, its messages naming source; nullopt after
// them, after ssconvert's own (passed on to err's standard error), or after one line when
// ssconvert is not installed.
std::optional<RangeContent> readWorkbookRange(const WorkbookSheet& workbook,
                                              const std::string& source, FirstCsvRow firstRow,
                                              std::ostream& err);

}  // namespace environment
