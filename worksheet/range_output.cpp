/*
 * Turns the cells of an open worksheet range into text, passing them to the writer in row order,
 * since the writer can only move forward. writeRangeText first tries to stream the cells through
 * streamCells. If one stands before its predecessor, it gives up that output, gathers the whole
 * range into a sorted map and runs the output again with writeCells. The string-returning
 * functions use the same path with an output into memory.
 */
#include "worksheet/range_output.h"

#include <utility>

namespace worksheet {
namespace {

enum class Streamed : unsigned char { Written, Unordered, Failed };

// Each cell is written once the next record shows it is not given again (a later record of one
// cell replaces the earlier, and a STRING follows its formula).
Streamed streamCells(OpenRange& range, RangeTextWriter& text, const std::string& sourceName,
                     std::ostream& err) {
    // The header may already be in the writer's buffer here, so a failure has to make the caller's
    // fill return false for the output to drop it.
    if (!startRangeCells(range, sourceName, err)) return Streamed::Failed;
    bool pending = false;
    std::pair<int, int> pendingAt, at;
    CellContent pendingCell, cell;
    NextCell next;
    while ((next = nextRangeCell(range, sourceName, err, at.first, at.second, cell)) ==
           NextCell::Cell) {
        // Pairs compare by row, then column. With B1 pending, A1 is (0,0) < (0,1) and ends the
        // stream, while B1 again is equal and falls through to replace the pending cell.
        if (pending && at < pendingAt) return Streamed::Unordered;
        if (pending && at != pendingAt &&
            !writeRangeCell(text, pendingAt.first, pendingAt.second, pendingCell))
            return Streamed::Failed;
        pending = true;
        pendingAt = at;
        pendingCell.opcode = cell.opcode;
        pendingCell.number = cell.number;
        pendingCell.prefix = cell.prefix;
        // After the swap, cell.text holds the older pending text, so cell must not be used again
        // before the next read.
        pendingCell.text.swap(cell.text);
    }
    // The last cell is still pending when the loop ends. A range with no cells skips that write,
    // yet finishRangeText still writes its empty rows.
    const bool written =
        next == NextCell::End &&
        (!pending || writeRangeCell(text, pendingAt.first, pendingAt.second, pendingCell)) &&
        finishRangeText(text);
    return written ? Streamed::Written : Streamed::Failed;
}

bool writeCells(RangeTextWriter& text, const RangeCells& cells) {
    if (!startRangeText(text)) return false;
    // The map's keys sort by row, then column, which is the order writeRangeCell needs.
    for (const auto& [at, cell] : cells.cells) {
        if (!writeRangeCell(text, at.first, at.second, cell)) return false;
    }
    return finishRangeText(text);
}

// An output into memory: text receives what a successful fill wrote.
RangeTextOutput memoryOutput(std::string& text) {
    // The returned function keeps a reference to text and must not outlive it.
    return [&text](const RangeTextFill& fill) {
        std::string written;
        const bool filled = fill([&written](const char* data, std::size_t size) {
            written.append(data, size);
            return true;
        });
        if (filled) text = std::move(written);
        return filled;
    };
}

std::string textOf(const RangeCells& cells, RangeTextForm form) {
    std::string text;
    memoryOutput(text)([&](const RangeTextSink& sink) {
        RangeTextWriter writer = rangeTextWriter(sink, form, cells.rows, cells.columns);
        return writeCells(writer, cells);
    });
    return text;
}

}  // namespace

bool writeRangeText(OpenRange& range, RangeTextForm form, const std::string& sourceName,
                    std::ostream& err, const RangeTextOutput& output, FormatChanges& changes) {
    bool unordered = false;
    const bool streamed = output([&](const RangeTextSink& sink) {
        RangeTextWriter text = rangeTextWriter(sink, form, range.rows, range.columns);
        if (!startRangeText(text)) return false;
        const Streamed outcome = streamCells(range, text, sourceName, err);
        // The output returns just a bool, so the reason for a refused fill is carried out through
        // this captured variable.
        unordered = outcome == Streamed::Unordered;
        changes = text.changes;
        return outcome == Streamed::Written;
    });
    // Failures other than wrong order end here and are not tried again.
    if (!unordered) return streamed;
    // Gathering rewinds the worksheet itself, and the second fill replaces the changes counted by
    // the first.
    RangeCells cells;
    return gatherRangeCells(range, sourceName, err, cells) &&
           output([&](const RangeTextSink& sink) {
               RangeTextWriter text = rangeTextWriter(sink, form, range.rows, range.columns);
               const bool written = writeCells(text, cells);
               changes = text.changes;
               return written;
           });
}

std::optional<std::string> readRangeText(const std::string& path, const std::string& sourceName,
                                         std::string_view rangeName, RangeTextForm form,
                                         std::ostream& err) {
    OpenRange range;
    if (!openRange(range, path, sourceName, rangeName, err)) return std::nullopt;
    std::string text;
    FormatChanges ignored;
    if (!writeRangeText(range, form, sourceName, err, memoryOutput(text), ignored))
        return std::nullopt;
    return text;
}

std::optional<std::string> readRangeAsText(const std::string& path, const std::string& sourceName,
                                           std::string_view rangeName, std::ostream& err) {
    return readRangeText(path, sourceName, rangeName, RangeTextForm::RangeData, err);
}

std::string rangeDataText(const RangeCells& range) {
    return textOf(range, RangeTextForm::RangeData);
}

std::string csvText(const RangeCells& range) { return textOf(range, RangeTextForm::Csv); }

}  // namespace worksheet
