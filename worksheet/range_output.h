// A named range's text, written while the worksheet is read: streamed cell by cell when the
// worksheet holds its cells in row order (as worksheet programs write them), else gathered whole
// first, with the same text either way.
#pragma once

#include "worksheet/range_reading.h"
#include "worksheet/range_text.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace worksheet {

// Writes a whole text into a sink; false when it could not (after a message, or once the sink
// has refused).
using RangeTextFill = std::function<bool(const RangeTextSink& sink)>;
// Gives fill a fresh, empty output and keeps what it wrote only when it returns true; true when
// it was kept.
using RangeTextOutput = std::function<bool(const RangeTextFill& fill)>;

// The open range's text in form through output, which runs a second time when the cells turn out
// not to be in row order; false after a message (or output's own) when it was not written.
// changes says what the range-data form changed.
bool writeRangeText(OpenRange& range, RangeTextForm form, const std::string& sourceName,
                    std::ostream& err, const RangeTextOutput& output, FormatChanges& changes);

// The text of the range named rangeName of the worksheet at path; nullopt after a message.
std::optional<std::string> readRangeText(const std::string& path, const std::string& sourceName,
                                         std::string_view rangeName, RangeTextForm form,
                                         std::ostream& err);

}  // namespace worksheet
