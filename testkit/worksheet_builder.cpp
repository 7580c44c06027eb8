/*
 * Builds worksheets in memory record by record, and takes such bytes apart again. A record is a
 * code word, a length word and a body, words being stored low byte first. The add functions each
 * make a body and append it to the sheet's bytes, so the order of the calls is the order in the
 * file. worksheetBytes puts a whole sheet together that way from names and cells. In the other
 * direction parseRecords splits the bytes, cellsOf picks out the cells, and numberOf and labelOf
 * decode their content.
 */
#include "testkit/worksheet_builder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace testkit {

namespace {

// 0x1234 goes out as 34 12.
void putWord(Bytes& out, std::uint16_t word) {
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
}

// The caller must have checked that both bytes, at and at + 1, exist.
std::uint16_t wordAt(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The (column, first row, last row) of each column holding cells, cells in row order.
std::vector<std::array<std::uint16_t, 3>> columnSpans(const std::vector<SheetCell>& cells) {
    std::map<std::uint16_t, std::pair<std::uint16_t, std::uint16_t>> columnRows;
    for (const SheetCell& cell : cells) {
        // Rows arrive in ascending order, so the first cell fixes the first row and later ones
        // move only the last: rows 2, 5 and 9 in column 3 give {3, 2, 9}. The map keeps the spans
        // in column order.
        auto [entry, fresh] = columnRows.try_emplace(cell.column, cell.row, cell.row);
        if (!fresh) entry->second.second = std::max(entry->second.second, cell.row);
    }
    std::vector<std::array<std::uint16_t, 3>> spans;
    for (const auto& [column, rows] : columnRows)
        spans.push_back({column, rows.first, rows.second});
    return spans;
}

}  // namespace

// Shifting the bits, rather than copying memory, gives low byte first on any host: 1.0 becomes six
// zero bytes, then F0 3F.
Bytes doubleBytes(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Bytes bytes;
    for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    return bytes;
}

// The head common to cell records takes 5 bytes: format, column, row. cellsOf counts on this
// layout and reads the content from offset 5.
Bytes cellBody(std::uint16_t column, std::uint16_t row, const Bytes& rest, std::uint8_t format) {
    Bytes body{format};
    putWord(body, column);
    putWord(body, row);
    body.insert(body.end(), rest.begin(), rest.end());
    return body;
}

void appendRecord(Bytes& bytes, std::uint16_t code, const Bytes& body) {
    putWord(bytes, code);
    // The length is one word, so a body must stay within 65535 bytes for the two to agree.
    putWord(bytes, static_cast<std::uint16_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
}

void addRecord(Sheet& sheet, std::uint16_t code, const Bytes& body) {
    appendRecord(sheet.bytes, code, body);
}

void addBof(Sheet& sheet, WorksheetKind kind) {
    Bytes body;
    putWord(body, worksheet::versionCode(kind));
    addRecord(sheet, worksheet::opcode::kBof, body);
}

void addRange(Sheet& sheet, std::uint16_t c0, std::uint16_t r0, std::uint16_t c1,
              std::uint16_t r1) {
    Bytes body;
    // Columns come before rows in each corner.
    for (std::uint16_t w : {c0, r0, c1, r1}) putWord(body, w);
    addRecord(sheet, worksheet::opcode::kRange, body);
}

void addCpi(Sheet& sheet, const std::vector<std::array<std::uint16_t, 3>>& entries) {
    Bytes body;
    for (const auto& e : entries) {
        for (std::uint16_t w : e) putWord(body, w);
    }
    addRecord(sheet, worksheet::opcode::kCpi, body);
}

void addName(Sheet& sheet, const std::string& text, std::uint16_t c0, std::uint16_t r0,
             std::uint16_t c1, std::uint16_t r1, bool nname) {
    // The name field is 16 bytes whatever the text: shorter names are padded with zeros, longer
    // ones cut, and one of 16 or more has no zero at its end. With the four corner words the body
    // has 24 bytes, or 25 with the flag byte.
    Bytes body(16, 0);
    std::memcpy(body.data(), text.data(), std::min<std::size_t>(text.size(), 16));
    for (std::uint16_t w : {c0, r0, c1, r1}) putWord(body, w);
    // The flag is 0 when both corners are the same cell and 1 for a larger range.
    if (nname) body.push_back((c0 == c1 && r0 == r1) ? 0 : 1);
    addRecord(sheet, nname ? worksheet::opcode::kNname : worksheet::opcode::kName, body);
}

void addBlank(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row) {
    addRecord(sheet, worksheet::opcode::kBlank, cellBody(column, row, {}, format));
}

void addInteger(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
                std::int16_t value) {
    Bytes rest;
    // The cast keeps the bit pattern, so -2 is stored as FE FF; numberOf casts back to get the
    // sign.
    putWord(rest, static_cast<std::uint16_t>(value));
    addRecord(sheet, worksheet::opcode::kInteger, cellBody(column, row, rest, format));
}

void addNumber(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
               double value) {
    addRecord(sheet, worksheet::opcode::kNumber, cellBody(column, row, doubleBytes(value), format));
}

void addLabel(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
              char prefix, const std::string& text) {
    // Content is the prefix character, the text and a closing zero: prefix ' with Hi gives 27 48
    // 69 00.
    Bytes rest{static_cast<std::uint8_t>(prefix)};
    rest.insert(rest.end(), text.begin(), text.end());
    rest.push_back(0);
    addRecord(sheet, worksheet::opcode::kLabel, cellBody(column, row, rest, format));
}

void addFormula(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
                double value) {
    // The stored result is the caller's value, while the formula beneath it is the constant 1; the
    // two agree only when value is 1.
    Bytes rest = doubleBytes(value);
    // Formula of 1-2-3: its length word, then the constant 1 (opcode 0x00 with a double) and the
    // return code 0x03.
    Bytes formula{0x00};
    const Bytes one = doubleBytes(1.0);
    formula.insert(formula.end(), one.begin(), one.end());
    formula.push_back(0x03);
    // The formula is 1 + 8 + 1 = 10 bytes long, which makes the whole body 5 + 8 + 2 + 10 = 25.
    putWord(rest, static_cast<std::uint16_t>(formula.size()));
    rest.insert(rest.end(), formula.begin(), formula.end());
    addRecord(sheet, worksheet::opcode::kFormula, cellBody(column, row, rest, format));
}

void addString(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
               const std::string& text) {
    // No prefix character here, unlike in a label, so labelOf doesn't fit this content: it would
    // skip the first letter.
    Bytes rest(text.begin(), text.end());
    rest.push_back(0);
    addRecord(sheet, worksheet::opcode::kString, cellBody(column, row, rest, format));
}

void addEof(Sheet& sheet) { addRecord(sheet, worksheet::opcode::kEof, {}); }

void addStart(Sheet& sheet, WorksheetKind kind, std::uint16_t endColumn, std::uint16_t endRow,
              const std::vector<std::array<std::uint16_t, 3>>& cpi) {
    addBof(sheet, kind);
    addRange(sheet, 0, 0, endColumn, endRow);
    // The cpi entries are ignored for a kind that has no such record.
    if (worksheet::hasCpi(kind)) addCpi(sheet, cpi);
}

Bytes worksheetBytes(WorksheetKind kind, const std::vector<SheetName>& names,
                     std::vector<SheetCell> cells) {
    // columnSpans needs the cells in row order. The sort is stable, so cells given twice for one
    // position stay in the caller's order.
    std::stable_sort(cells.begin(), cells.end(), [](const SheetCell& a, const SheetCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    // 0xFFFF means that no cell has been seen, so the first one replaces it and doesn't lose to it
    // in max. Cells at column 2, row 5 and column 7, row 1 give 7 and 5; a sheet without cells
    // keeps 0xFFFF for both in its range record.
    std::uint16_t endColumn = 0xFFFF, endRow = 0xFFFF;
    for (const SheetCell& cell : cells) {
        endColumn = endColumn == 0xFFFF ? cell.column : std::max(endColumn, cell.column);
        endRow = endRow == 0xFFFF ? cell.row : std::max(endRow, cell.row);
    }
    Sheet sheet;
    addStart(sheet, kind, endColumn, endRow, columnSpans(cells));
    for (const SheetName& name : names) {
        // Names go through the worksheet library's own writer, not addName. It is flushed before
        // anything else is appended to the same bytes, which keeps the names ahead of the cells.
        worksheet::ByteWriter out;
        worksheet::openMemoryWriter(out, sheet.bytes);
        worksheet::writeNameRecord(out, kind, name.upperName, name.corners);
        worksheet::flushWriter(out);
    }
    for (const SheetCell& cell : cells) {
        if (cell.isLabel) {
            addLabel(sheet, 0xFF, cell.column, cell.row, '\'', cell.label);
        } else {
            addNumber(sheet, 0xFF, cell.column, cell.row, cell.number);
        }
    }
    addEof(sheet);
    return sheet.bytes;
}

bool saveWorksheet(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so it comes before the stream's state is read: a
    // failure at this point also gives false.
    out.close();
    return static_cast<bool>(out);
}

std::vector<Record> parseRecords(const Bytes& bytes) {
    std::vector<Record> records;
    std::size_t at = 0;
    // A record needs at least its two header words; fewer than 4 bytes at the end are ignored.
    while (at + 4 <= bytes.size()) {
        Record r;
        r.code = wordAt(bytes, at);
        const std::uint16_t length = wordAt(bytes, at + 2);
        // A record whose body would run past the end is dropped and ends the parse; those before
        // it are still returned.
        if (at + 4 + length > bytes.size()) break;
        r.body.assign(bytes.begin() + static_cast<long>(at + 4),
                      bytes.begin() + static_cast<long>(at + 4 + length));
        records.push_back(r);
        at += 4 + length;
        // The end record itself is in the result, but nothing after it is read.
        if (r.code == worksheet::opcode::kEof) break;
    }
    return records;
}

std::vector<Cell> cellsOf(const std::vector<Record>& records) {
    std::vector<Cell> cells;
    for (const Record& r : records) {
        // Bodies shorter than the 5 bytes of the common head are passed over, which keeps the
        // reads below in range.
        if (!worksheet::isCellRecord(r.code) || r.body.size() < 5) continue;
        Cell c;
        c.code = r.code;
        c.format = r.body[0];
        c.column = wordAt(r.body, 1);
        c.row = wordAt(r.body, 3);
        c.content.assign(r.body.begin() + 5, r.body.end());
        cells.push_back(c);
    }
    return cells;
}

// The first match in file order wins; without one a default-constructed Cell comes back.
Cell cellAt(const std::vector<Cell>& cells, std::uint16_t column, std::uint16_t row) {
    for (const Cell& c : cells) {
        if (c.column == column && c.row == row) return c;
    }
    return Cell{};
}

// Integers are two bytes with a sign, so FE FF reads as -2. Other content is taken as a double in
// its first 8 bytes, which for a formula is the stored result; anything shorter gives 0.
double numberOf(const Cell& cell) {
    if (cell.code == worksheet::opcode::kInteger && cell.content.size() >= 2) {
        return static_cast<std::int16_t>(wordAt(cell.content, 0));
    }
    if (cell.content.size() < 8) return 0.0;
    std::uint64_t bits = 0;
    // Going from the last byte to the first leaves the first one lowest, the reverse of
    // doubleBytes.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | cell.content[static_cast<std::size_t>(i)];
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

std::string labelOf(const Cell& cell) {
    // Prefix and closing zero take two bytes, so content of just that size gives an empty label
    // and anything shorter is not cut into.
    if (cell.content.size() < 2) return {};
    return std::string(cell.content.begin() + 1, cell.content.end() - 1);
}

}  // namespace testkit
