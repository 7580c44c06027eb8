#include "worksheet/sheet_encoding.h"

#include "worksheet/new_worksheet.h"

#include <cstring>
#include <sstream>

namespace environment {
namespace {

namespace opcode = rangewriter::opcode;
using rangewriter::CellKind;
using rangewriter::CellValue;

constexpr std::uint8_t kDefaultFormat = 0xFF;  // as PUTRANGE writes the cells it creates

CellValue valueOf(const RangeCell& cell) {
    CellValue value;
    if (cell.isLabel) {
        value.kind = CellKind::Label;
        value.body[0] = '\'';
        std::memcpy(value.body.data() + 1, cell.label.data(), cell.label.size());
        value.body[cell.label.size() + 1] = 0;
        value.bodyLength = static_cast<std::uint16_t>(cell.label.size() + 2);
    } else {
        value.kind = CellKind::Number;
        std::uint64_t bits;
        std::memcpy(&bits, &cell.number, sizeof bits);
        for (int i = 0; i < 8; ++i) value.body[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        value.bodyLength = 8;
    }
    value.recordLength = static_cast<std::uint16_t>(5 + value.bodyLength);
    return value;
}

bool writeCells(rangewriter::ByteWriter& out, const NewSheet& sheet) {
    for (const RangeCell& cell : sheet.cells)
        if (!rangewriter::writeCell(out, valueOf(cell), kDefaultFormat, cell.column, cell.row))
            return false;
    return true;
}

// The used area and each column's rows, from the cells.
rangewriter::RangeCorners usedArea(const NewSheet& sheet, rangewriter::ColumnTable& columns) {
    rangewriter::RangeCorners area;
    for (const RangeCell& cell : sheet.cells) {
        if (cell.column > area.endColumn) area.endColumn = cell.column;
        if (cell.row > area.endRow) area.endRow = cell.row;
        rangewriter::ColumnExtent& extent = columns[cell.column];
        if (!extent.used) extent = {true, cell.row, cell.row};
        if (cell.row < extent.firstRow) extent.firstRow = cell.row;
        if (cell.row > extent.lastRow) extent.lastRow = cell.row;
    }
    return area;
}

}  // namespace

bool encodeSheet(rangewriter::ByteWriter& out, const NewSheet& sheet) {
    // The range writer's new worksheet of the kind is the pattern; its one name record, its RANGE
    // and CPI records are replaced, and the cells go where the merge would put them.
    std::vector<std::uint8_t> pattern;
    rangewriter::ByteWriter patternOut;
    rangewriter::openMemoryWriter(patternOut, pattern);
    rangewriter::RangeDataSummary oneCell;
    oneCell.rowCount = oneCell.columnCount = 1;
    if (!rangewriter::encodeNewWorksheet(patternOut, sheet.kind, "A", oneCell) ||
        !rangewriter::closeWriter(patternOut))
        return false;

    rangewriter::ColumnTable columns{};
    const rangewriter::RangeCorners area = usedArea(sheet, columns);
    const std::uint16_t cellsBefore =
        rangewriter::isSymphony(sheet.kind) ? opcode::kZoom : opcode::kEof;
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
                written = written && rangewriter::writeNameRecord(out, sheet.kind, range.upperName,
                                                                  range.corners);
        } else if (code == opcode::kRange && !sheet.cells.empty()) {
            written = written && rangewriter::writeRangeRecord(out, area);
        } else if (code == opcode::kCpi) {
            written = written && rangewriter::writeCpi(out, columns, ignored);
        } else {
            written = written && rangewriter::writeBytes(out, pattern.data() + at, 4u + length);
        }
        if (!written) return false;
        at += 4u + length;
        if (code == opcode::kEof) break;
    }
    // What follows EOF (a WKS file's last two words) is kept.
    return rangewriter::writeBytes(out, pattern.data() + at, pattern.size() - at);
}

}  // namespace environment
