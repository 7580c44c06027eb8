// What namerange is asked to change: names to set to corners, names to remove.
#pragma once

#include "worksheet/range_data.h"
#include "worksheet/worksheet.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace worksheet {

struct NameEdit {
    std::string upperName;
    std::optional<RangeCorners> corners;  // none: remove the name
};

// The corners of "A1..C10", "A1:C10" or the one cell "B7" (letters in either case), upper left
// corner first whichever was written first; nullopt when a corner is no cell of the kind's
// worksheet (columns A to IV, rows 1 to 2048 or 8192).
std::optional<RangeCorners> cornersOf(std::string_view text, WorksheetKind kind);

// The edit of a "NAME=CORNERS" argument; nullopt after a message on err.
std::optional<NameEdit> nameSetting(const std::string& argument, WorksheetKind kind,
                                    std::ostream& err);
// The edit removing the name of a --delete argument; nullopt after a message on err.
std::optional<NameEdit> nameRemoval(const std::string& argument, std::ostream& err);

}  // namespace worksheet
