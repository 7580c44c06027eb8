#include "worksheet/sheet_encoding.h"

#include "worksheet/new_worksheet.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>

namespace worksheet {
namespace {

constexpr std::uint8_t kDefaultFormat = 0xFF;  // as PUTRANGE writes the cells it creates

CellValue valueOf(const RangeCell& cell) {
    if (!cell.isLabel) return numberValue(cell.number);
    CellValue value;
    value.kind = CellKind::Label;
    value.body[0] = '\'';
    std::memcpy(value.body.data() + 1, cell.label.data(), cell.label.size());
    value.body[cell.label.size() + 1] = 0;
    value.bodyLength = static_cast<std::uint16_t>(cell.label.size() + 2);
    value.recordLength = static_cast<std::uint16_t>(5 + value.bodyLength);
    return value;
}

bool writeCells(ByteWriter& out, const NewSheet& sheet) {
    const auto put = [&out](const RangeCell& cell) {
        return writeCell(out, valueOf(cell), kDefaultFormat, cell.column, cell.row);
    };
    for (const RangeCell& cell : sheet.cells)
        if (!put(cell)) return false;
    for (const StreamedCells& streamed : sheet.streamed)
        if (!streamed.write(put)) return false;
    return true;
}

// Widens the used area and the column's extent to rows first to last of column.
void noteCells(RangeCorners& area, ColumnTable& columns, std::uint16_t column, std::uint16_t first,
               std::uint16_t last) {
    if (column > area.endColumn) area.endColumn = column;
    if (last > area.endRow) area.endRow = last;
    ColumnExtent& extent = columns[column];
    if (!extent.used) extent = {true, first, last};
    if (first < extent.firstRow) extent.firstRow = first;
    if (last > extent.lastRow) extent.lastRow = last;
}

// The used area and each column's rows, from the cells; nullopt when there is none.
std::optional<RangeCorners> usedArea(const NewSheet& sheet, ColumnTable& columns) {
    RangeCorners area;
    for (const RangeCell& cell : sheet.cells)
        noteCells(area, columns, cell.column, cell.row, cell.row);
    for (const StreamedCells& streamed : sheet.streamed)
        for (std::size_t c = 0; c < streamed.places.size(); ++c)
            if (const ColumnExtent& extent = streamed.places[c]; extent.used)
                noteCells(area, columns, static_cast<std::uint16_t>(c), extent.firstRow,
                          extent.lastRow);
    const bool any = std::any_of(columns.begin(), columns.end(),
                                 [](const ColumnExtent& extent) { return extent.used; });
    if (!any) return std::nullopt;
    return area;
}

}  // namespace

bool encodeSheet(ByteWriter& out, const NewSheet& sheet) {
    // The range writer's new worksheet of the kind is the pattern; its one name record, its RANGE
    // and CPI records are replaced, and the cells go where the merge would put them.
    std::vector<std::uint8_t> pattern;
    ByteWriter patternOut;
    openMemoryWriter(patternOut, pattern);
    RangeDataSummary oneCell;
    oneCell.rowCount = oneCell.columnCount = 1;
    if (!encodeNewWorksheet(patternOut, sheet.kind, "A", oneCell) || !closeWriter(patternOut))
        return false;

    ColumnTable columns{};
    const std::optional<RangeCorners> area = usedArea(sheet, columns);
    const std::uint16_t cellsBefore = isSymphony(sheet.kind) ? opcode::kZoom : opcode::kEof;
    std::ostringstream ignored;  // writeCpi's message on a write error: the caller reports it
    std::size_t at = 0;
    while (at + 4 <= pattern.size()) {
        const std::uint16_t code = static_cast<std::uint16_t>(pattern[at] | pattern[at + 1] << 8);
        const std::uint16_t length =
            static_cast<std::uint16_t>(pattern[at + 2] | pattern[at + 3] << 8);
        bool written = true;
        if (code == cellsBefore) written = writeCells(out, sheet);
        if (code == opcode::kName || code == opcode::kNname) {
            for (const PlacedRange& range : sheet.ranges)
                written =
                    written && writeNameRecord(out, sheet.kind, range.upperName, range.corners);
        } else if (code == opcode::kRange && area) {
            written = written && writeRangeRecord(out, *area);
        } else if (code == opcode::kCpi) {
            written = written && writeCpi(out, columns, ignored);
        } else {
            written = written && writeBytes(out, pattern.data() + at, 4u + length);
        }
        if (!written) return false;
        at += 4u + length;
        if (code == opcode::kEof) break;
    }
    // What follows EOF (a WKS file's last two words) is kept.
    return writeBytes(out, pattern.data() + at, pattern.size() - at);
}

}  // namespace worksheet
