/*
 * Assembles a worksheet in memory as one growing byte vector and saves it to disk. worksheetBytes
 * sorts the cells, derives the used area and the row span of each column from them, and then
 * appends the records in file order. Each record goes through a short-lived writer on the same
 * vector, which is flushed before the next one opens, so the order of the calls is the order in
 * the file.
 */
#include "environment/sample/worksheet_builder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace environment {
namespace {

// Low byte first: 300, or 0x012C, becomes 2C 01.
void appendWord(std::vector<std::uint8_t>& bytes, std::uint16_t word) {
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
}

}  // namespace

void appendRecord(WorksheetBytes& bytes, std::uint16_t opcode, const std::vector<std::uint8_t>& body) {
    rangewriter::ByteWriter out;
    rangewriter::openMemoryWriter(out, bytes);
    // The length is stored in 16 bits, so a body must not exceed 65535 bytes.
    rangewriter::writeRecord(out, opcode, body.data(), static_cast<std::uint16_t>(body.size()));
    rangewriter::flushWriter(out);
}

std::vector<std::uint8_t> cellBody(std::uint16_t column, std::uint16_t row, const std::vector<std::uint8_t>& rest) {
    std::vector<std::uint8_t> body{0xFF};
    appendWord(body, column);
    appendWord(body, row);
    body.insert(body.end(), rest.begin(), rest.end());
    return body;
}

std::vector<std::uint8_t> doubleBytes(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::vector<std::uint8_t> bytes;
    // Shifting takes the low byte first whatever the byte order of the machine. 1.0 gives six zero
    // bytes, then F0 and 3F.
    for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    return bytes;
}

WorksheetBytes worksheetBytes(rangewriter::WorksheetKind kind, const std::vector<SheetName>& names,
                              std::vector<SheetCell> cells) {
    // Cells at the same position keep the order they were given in. The row spans below rely on
    // this sort.
    std::stable_sort(cells.begin(), cells.end(), [](const SheetCell& a, const SheetCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    WorksheetBytes bytes;
    std::vector<std::uint8_t> body;
    appendWord(body, rangewriter::versionCode(kind));
    appendRecord(bytes, rangewriter::opcode::Bof, body);

    // 0xFFFF stands for no cell seen yet, and stays in the record when there are no cells. The
    // area always starts at A1, wherever the first cell lies.
    rangewriter::RangeCorners used{0, 0, 0xFFFF, 0xFFFF};
    std::map<std::uint16_t, std::pair<std::uint16_t, std::uint16_t>> columnRows;
    for (const SheetCell& cell : cells) {
        used.endColumn = used.endColumn == 0xFFFF ? cell.column : std::max(used.endColumn, cell.column);
        used.endRow = used.endRow == 0xFFFF ? cell.row : std::max(used.endRow, cell.row);
        // Rows arrive in ascending order, so a column's first cell fixes the start of its span and
        // later cells only extend its end. The map also yields the columns in ascending order.
        auto [entry, fresh] = columnRows.try_emplace(cell.column, cell.row, cell.row);
        if (!fresh) entry->second.second = std::max(entry->second.second, cell.row);
    }
    body.clear();
    for (std::uint16_t word : {used.startColumn, used.startRow, used.endColumn, used.endRow}) appendWord(body, word);
    appendRecord(bytes, rangewriter::opcode::Range, body);
    if (rangewriter::hasCpi(kind)) {
        body.clear();
        for (const auto& [column, rows] : columnRows) {
            appendWord(body, column);
            appendWord(body, rows.first);
            appendWord(body, rows.second);
        }
        appendRecord(bytes, rangewriter::opcode::Cpi, body);
    }
    for (const SheetName& name : names) {
        rangewriter::ByteWriter out;
        rangewriter::openMemoryWriter(out, bytes);
        rangewriter::writeNameRecord(out, kind, name.upperName, name.corners);
        rangewriter::flushWriter(out);
    }
    for (const SheetCell& cell : cells) {
        if (!cell.isLabel) {
            appendRecord(bytes, rangewriter::opcode::Number, cellBody(cell.column, cell.row, doubleBytes(cell.number)));
        } else {
            // A label's text sits between its prefix and a closing zero byte: "Red" makes a body
            // of 5 + 5 = 10 bytes.
            std::vector<std::uint8_t> rest{'\''};
            rest.insert(rest.end(), cell.label.begin(), cell.label.end());
            rest.push_back(0);
            appendRecord(bytes, rangewriter::opcode::Label, cellBody(cell.column, cell.row, rest));
        }
    }
    appendRecord(bytes, rangewriter::opcode::Eof, {});
    return bytes;
}

bool saveWorksheet(const std::string& path, const WorksheetBytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check lets a failure in writing out the last buffered bytes count too.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace environment
