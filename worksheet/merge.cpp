#include "worksheet/merge.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

namespace worksheet {

namespace {

constexpr std::uint8_t kNoFormat = 0xFF;

struct Merge {
    WorksheetReader& source;
    WorksheetKind kind;
    const DataCells& data;
    const MergePlan& plan;
    ByteWriter& out;
    const std::string& sourceName;
    std::ostream& err;
    long currentColumn = 0;
    long currentRow = 0;
    long cellsRemaining = 0;  // up to 8192 x 9999 cells
};

std::uint16_t wordAt(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// A failed write of the destination is reported by the run, which knows the destination's name.
bool diskError(Merge& m) {
    if (!m.out.failed) reportMergeDiskError(m.err, m.sourceName);
    return false;
}

bool comesBefore(long row, long column, long otherRow, long otherColumn) {
    return row < otherRow || (row == otherRow && column < otherColumn);
}

// A cell's place in cell order (rows and columns are never negative): one cell comes before
// another when its key is smaller.
std::uint64_t cellKey(long row, long column) {
    return (static_cast<std::uint64_t>(row) << 32) | static_cast<std::uint64_t>(column);
}

bool positionBeforeCell(const Merge& m) {
    return comesBefore(m.currentRow, m.currentColumn, m.source.cellRow, m.source.cellColumn);
}

void advancePosition(Merge& m) {
    --m.cellsRemaining;
    if (m.currentColumn == m.plan.dataLastColumn) {
        m.currentColumn = m.plan.dataFirstColumn;
        ++m.currentRow;
    } else {
        ++m.currentColumn;
    }
}

bool isLastDataColumn(const Merge& m) { return m.currentColumn == m.plan.dataLastColumn; }

bool writeNextDataCell(Merge& m) {
    CellValue value;
    if (!m.data(isLastDataColumn(m), value)) return false;
    if (!writeCell(m.out, value, kNoFormat, static_cast<std::uint16_t>(m.currentColumn),
                   static_cast<std::uint16_t>(m.currentRow))) {
        return diskError(m);
    }
    advancePosition(m);
    return true;
}

bool writeDataCellsBeforeCell(Merge& m) {
    while (m.cellsRemaining > 0 && positionBeforeCell(m)) {
        if (!writeNextDataCell(m)) return false;
    }
    return true;
}

// The source cell at the write position: its content gives way to the data cell, its format (and
// a label's alignment prefix) stays.
bool replaceCell(Merge& m) {
    CellValue value;
    if (!m.data(isLastDataColumn(m), value)) return false;
    if (value.kind == CellKind::Label && m.source.currentOpcode == opcode::kLabel &&
        m.source.remainingLength > 0) {
        if (!readRecordBytes(m.source, &value.body[0], 1)) return diskError(m);
    }
    if (!writeCell(m.out, value, m.source.cellFormat, m.source.cellColumn, m.source.cellRow)) {
        return diskError(m);
    }
    advancePosition(m);
    return true;
}

bool inDataRectangle(const Merge& m) {
    long row = m.source.cellRow;
    long column = m.source.cellColumn;
    return row >= m.plan.dataFirstRow && row <= m.plan.dataLastRow &&
           column >= m.plan.dataFirstColumn && column <= m.plan.dataLastColumn;
}

bool inNamedRange(const RangeCorners& r, std::uint16_t column, std::uint16_t row) {
    return row >= r.startRow && row <= r.endRow && column >= r.startColumn && column <= r.endColumn;
}

bool afterNamedRange(const RangeCorners& r, std::uint16_t column, std::uint16_t row) {
    return comesBefore(r.endRow, r.endColumn, row, column);
}

bool beforeNamedRange(const Merge& m) {
    const RangeCorners& r = m.plan.range;
    return comesBefore(m.source.cellRow, m.source.cellColumn, r.startRow, r.startColumn);
}

// Whether a record ends the records before the first cell without being a cell itself.
bool endsLeadingRecords(const Merge& m) {
    std::uint16_t code = m.source.currentOpcode;
    if (code == opcode::kEof) return true;
    return isSymphony(m.kind) &&
           (code == opcode::kZoom || code == opcode::kSymsplit || code == opcode::kParse);
}

// Copies the run of whole records that follows the current one in the read buffer, up to EOF
// included; false when not one record lies whole there (or out has failed).
bool copyRecordsUpToEof(Merge& m) {
    ByteReader& in = m.source.in;
    if (!skipBytes(in, m.source.remainingLength)) return false;
    m.source.remainingLength = 0;
    const std::uint8_t* start = in.buffer.data() + in.position;
    const std::uint8_t* end = in.buffer.data() + in.filled;
    const std::uint8_t* at = start;
    std::uint16_t code = m.source.currentOpcode;
    while (code != opcode::kEof && end - at >= 4 && end - at - 4 >= wordAt(at + 2)) {
        code = wordAt(at);
        at += 4 + wordAt(at + 2);
    }
    if (at == start) return false;
    m.source.currentOpcode = code;
    return copyBytes(in, m.out, static_cast<std::size_t>(at - start));
}

// Writes every data cell still due, then copies the current record and the rest up to EOF.
bool flush(Merge& m, bool cellHeaderRead) {
    while (m.cellsRemaining > 0) {
        if (!writeNextDataCell(m)) return false;
    }
    bool copied = cellHeaderRead ? copyCellRecord(m.source, m.out) : copyRecord(m.source, m.out);
    if (!copied) return diskError(m);
    while (m.source.currentOpcode != opcode::kEof) {
        if (!copyRecordsUpToEof(m) && !(nextRecord(m.source) && copyRecord(m.source, m.out))) {
            return diskError(m);
        }
    }
    if (!flushWriter(m.out)) return diskError(m);
    return true;
}

// One source cell from the range's first cell on; false after a failure's message.
bool mergeCell(Merge& m) {
    if (inDataRectangle(m)) {
        // A cell behind the write position (the STRING value after a formula, or a cell out of
        // order) stands where a data cell has been written already.
        if (comesBefore(m.source.cellRow, m.source.cellColumn, m.currentRow, m.currentColumn)) {
            return true;
        }
        return writeDataCellsBeforeCell(m) && replaceCell(m);
    }
    if (inNamedRange(m.plan.range, m.source.cellColumn, m.source.cellRow)) {
        if (!writeDataCellsBeforeCell(m)) return false;
        // A STRING belongs to the formula at its cell, which has been cleared with the range.
        if (m.source.currentOpcode == opcode::kString) return true;
        if (!writeBlank(m.out, m.source.cellFormat, m.source.cellColumn, m.source.cellRow)) {
            return diskError(m);
        }
        return true;
    }
    if (!writeDataCellsBeforeCell(m)) return false;
    if (!copyCellRecord(m.source, m.out)) return diskError(m);
    return true;
}

// The cells left and right of the range in its rows, copied in runs of whole records straight
// from the read buffer (most of a large worksheet); the data cells due before a cell are written
// between two runs. Any other record, or one not whole in the buffer, is left for the ordinary way.
bool copyCellsBesideRange(Merge& m) {
    const RangeCorners& r = m.plan.range;
    ByteReader& in = m.source.in;
    if (!skipBytes(in, m.source.remainingLength)) return diskError(m);
    m.source.remainingLength = 0;
    // A cell after the range's last cell ends the runs; one after the write position waits for
    // the data cells due before it.
    const std::uint64_t lastOfRange = cellKey(r.endRow, r.endColumn);
    for (;;) {
        const std::uint64_t position =
            m.cellsRemaining > 0 ? cellKey(m.currentRow, m.currentColumn) : UINT64_MAX;
        const std::uint64_t limit = std::min(lastOfRange, position);
        const std::uint8_t* start = in.buffer.data() + in.position;
        const std::uint8_t* end = in.buffer.data() + in.filled;
        const std::uint8_t* at = start;
        bool dataCellsDue = false;
        while (end - at >= 9) {
            std::uint16_t code = wordAt(at);
            std::uint16_t length = wordAt(at + 2);
            if (!isCellRecord(code) || length < 5 || end - at - 4 < length) break;
            std::uint16_t column = wordAt(at + 5);
            std::uint16_t row = wordAt(at + 7);
            std::uint64_t key = cellKey(row, column);
            bool inRange = inNamedRange(r, column, row);
            if (key > limit || inRange) {
                dataCellsDue = !inRange && key <= lastOfRange;
                m.source.cellColumn = column;
                m.source.cellRow = row;
                break;
            }
            at += 4 + length;
        }
        if (at != start && !copyBytes(in, m.out, static_cast<std::size_t>(at - start))) {
            return diskError(m);
        }
        if (!dataCellsDue) return true;
        if (!writeDataCellsBeforeCell(m)) return false;
    }
}

bool mergeCells(Merge& m) {
    if (!readCellHeader(m.source)) return diskError(m);
    while (beforeNamedRange(m)) {
        if (!copyCellRecord(m.source, m.out) || !nextRecord(m.source)) return diskError(m);
        if (!isCellRecord(m.source.currentOpcode)) return flush(m, false);
        if (!readCellHeader(m.source)) return diskError(m);
    }
    for (;;) {
        if (afterNamedRange(m.plan.range, m.source.cellColumn, m.source.cellRow)) {
            return flush(m, true);
        }
        if (!mergeCell(m)) return false;
        if (!copyCellsBesideRange(m)) return false;
        if (!nextRecord(m.source)) return diskError(m);
        if (!isCellRecord(m.source.currentOpcode)) return flush(m, false);
        if (!readCellHeader(m.source)) return diskError(m);
    }
}

}  // namespace

void reportMergeDiskError(std::ostream& err, const std::string& sourceName) {
    err << "Error: Disk error, or " << sourceName << ": unexpected end of file in merge.\n";
}

bool prepareMerge(RangeDataSummary& summary, const RangeCorners& range, MergePlan& plan,
                  std::ostream& err) {
    plan.range = range;
    plan.dataFirstColumn = range.startColumn;
    plan.dataLastColumn = long{range.startColumn} + summary.columnCount - 1;
    plan.dataFirstRow = range.startRow;
    plan.dataLastRow = long{range.startRow} + summary.rowCount - 1;

    if (!summary.hasValues) return true;  // the column table is vacant
    // maxColumn is the highest used cell index, within the table's reach or beyond it.
    if (long{summary.maxColumn} + range.startColumn > long{kColumnTableSize} - 1) {
        err << "Column greater than 'IV' implied.\n";
        return false;
    }
    summary.maxRow = static_cast<std::uint16_t>(summary.maxRow + range.startRow);
    summary.maxColumn = static_cast<std::uint16_t>(summary.maxColumn + range.startColumn);
    std::size_t cells = std::min<std::size_t>(summary.columnCount, kColumnTableSize);
    // From the highest index down, so no entry is overwritten before it has moved.
    for (std::size_t c = cells; c-- > 0;) {
        ColumnExtent extent = summary.columnTable[c];
        if (!extent.used) continue;
        std::size_t w = c + range.startColumn;
        summary.columnTable[w] =
            ColumnExtent{true, static_cast<std::uint16_t>(extent.firstRow + range.startRow),
                         static_cast<std::uint16_t>(extent.lastRow + range.startRow)};
        if (w != c) summary.columnTable[c] = ColumnExtent{};
    }
    return true;
}

DataCells dataCellsOf(RangeDataFile& data, std::ostream& err) {
    return [&data, &err](bool isLastCell, CellValue& value) {
        return readCellValue(data, isLastCell, value, err);
    };
}

bool mergeRange(WorksheetReader& source, WorksheetKind kind, const DataCells& data,
                RangeDataSummary& summary, const MergePlan& plan, ByteWriter& destination,
                const std::string& sourceName, std::ostream& err) {
    Merge m{source, kind, data, plan, destination, sourceName, err};
    m.currentColumn = plan.dataFirstColumn;
    m.currentRow = plan.dataFirstRow;
    m.cellsRemaining = long{summary.rowCount} * summary.columnCount;

    if (!rewindWorksheet(source) || !copyBytes(source.in, destination, 6)) return diskError(m);
    if (!updateDimensions(source, destination, summary, sourceName, err)) return false;
    if (hasCpi(kind) && !(readCpi(source, summary.columnTable, sourceName, err) &&
                          writeCpi(destination, summary.columnTable, err))) {
        return false;
    }
    source.remainingLength = 0;

    for (;;) {
        if (!nextRecord(source)) return diskError(m);
        if (isCellRecord(source.currentOpcode)) return mergeCells(m);
        if (endsLeadingRecords(m)) return flush(m, false);
        if (!copyRecord(source, destination)) return diskError(m);
    }
}

}  // namespace worksheet
