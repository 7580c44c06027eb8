// A worksheet range written out as text while its cells are read: as range data ("rows,columns",
// then one line per row, numbers in the shortest written form, labels in double quotes without
// their alignment prefix, empty cells empty, NA and ERR as such) or as CSV (RFC 4180: no count
// line, numbers as csv_number.h writes them, NA and ERR as such, labels in double quotes when
// they hold a comma, a quote, a line end or blanks at either end, or when they would read as a
// number). Both end every line with CR LF.
#pragma once

#include "worksheet/worksheet.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace worksheet {

enum class RangeTextForm : unsigned char { RangeData, Csv };

// What the range-data form had to change to carry the cells; CSV changes nothing.
struct FormatChanges {
    long labels = 0;         // labels changed in any of the three ways below
    long quotes = 0;         // labels whose double quotes were written as apostrophes
    long lineEnds = 0;       // labels whose line ends were written as blanks
    long cut = 0;            // labels cut to 240 characters
    long negativeZeros = 0;  // numbers -0, written as 0
};

// The changes as one sentence ("2 labels changed: ..."), or "" when there were none.
std::string formatChangesText(const FormatChanges& changes);

// Where a range's text goes, a buffer at a time: false when it could not take it.
using RangeTextSink = std::function<bool(const char* data, std::size_t size)>;

// A range's text being written: the cells come in row order, and the ones between them are
// written empty. The text gathers in buffer, which goes to sink whenever it is full.
struct RangeTextWriter {
    const RangeTextSink& sink;
    RangeTextForm form;
    int rows = 0;
    int columns = 0;
    int row = 0;     // the row being written
    int column = 0;  // the commas written in it so far
    FormatChanges changes;
    std::vector<char> buffer;
    std::size_t filled = 0;
    bool failed = false;  // the sink refused a buffer; sticky
};

// A writer of the range's text in form into sink.
RangeTextWriter rangeTextWriter(const RangeTextSink& sink, RangeTextForm form, int rows,
                                int columns);

// Writes the count line of range data (nothing for CSV); false once the sink has refused.
bool startRangeText(RangeTextWriter& text);
// Writes the cell at (row, column) of the range, which lies after every cell written before it;
// false once the sink has refused.
bool writeRangeCell(RangeTextWriter& text, int row, int column, const CellContent& cell);
// Writes the empty cells after the last one and the last line end, and hands out what is still
// buffered; false once the sink has refused.
bool finishRangeText(RangeTextWriter& text);

}  // namespace worksheet
