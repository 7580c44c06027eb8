/*
 * Builds worksheets in memory as a run of records and takes finished ones apart again, so tests
 * can compare what the program read and wrote. The adders all end in addRecord, which appends to a
 * Sheet, so the order of calls is the order in the file: addStart first, then names and cells,
 * addEof last. In the other direction parseRecords splits the bytes, cellsOf picks out the cells,
 * and cellAt, numberOf and labelOf get at a single value. The rest handles scratch folders, whole
 * files and runs of the program.
 */
#include "rangewriter/tests/worksheet_builder.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>

namespace rwtest {

namespace {

// Low byte first: 0x0102 is stored as 02 01. wordAt is its counterpart.
void putWord(Bytes& out, std::uint16_t word) {
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
}

// Does not test the bounds; the caller must know that bytes at and at + 1 exist.
std::uint16_t wordAt(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The five bytes every cell record starts with: format at offset 0, column at 1, row at 3. cellsOf
// reads them from the same offsets, so the two must change together.
Bytes cellHeader(std::uint8_t format, std::uint16_t column, std::uint16_t row) {
    Bytes body{format};
    putWord(body, column);
    putWord(body, row);
    return body;
}

void putDouble(Bytes& out, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    // Shifting the bits out from the lowest byte gives the same file on any host, whatever its own
    // byte order.
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

}  // namespace

// A record is a code word, a length word and the body. The length has only 16 bits, so a body must
// not exceed 65535 bytes or the records after it can't be found.
void addRecord(Sheet& sheet, std::uint16_t code, const Bytes& body) {
    putWord(sheet.bytes, code);
    putWord(sheet.bytes, static_cast<std::uint16_t>(body.size()));
    sheet.bytes.insert(sheet.bytes.end(), body.begin(), body.end());
}

void addBof(Sheet& sheet, WorksheetKind kind) {
    Bytes body;
    putWord(body, rangewriter::versionCode(kind));
    addRecord(sheet, 0x00, body);
}

void addRange(Sheet& sheet, std::uint16_t c0, std::uint16_t r0, std::uint16_t c1, std::uint16_t r1) {
    Bytes body;
    for (std::uint16_t w : {c0, r0, c1, r1}) putWord(body, w);
    addRecord(sheet, 0x06, body);
}

// Each entry adds three words, 6 bytes. The entries are written as given and not compared with the
// cells added later, so a test can also build a CPI that does not match its cells.
void addCpi(Sheet& sheet, const std::vector<std::array<std::uint16_t, 3>>& entries) {
    Bytes body;
    for (const auto& e : entries) {
        for (std::uint16_t w : e) putWord(body, w);
    }
    addRecord(sheet, 0x96, body);
}

void addName(Sheet& sheet, const std::string& text, std::uint16_t c0, std::uint16_t r0,
             std::uint16_t c1, std::uint16_t r1, bool nname) {
    // The name field always takes 16 bytes, filled up with zeros. A longer text is cut, and one of
    // 16 characters or more leaves no closing zero.
    Bytes body(16, 0);
    std::memcpy(body.data(), text.data(), std::min<std::size_t>(text.size(), 16));
    for (std::uint16_t w : {c0, r0, c1, r1}) putWord(body, w);
    // The extra byte is 0 for a range of a single cell and 1 for a larger one, making the body 25
    // bytes instead of 24.
    if (nname) body.push_back((c0 == c1 && r0 == r1) ? 0 : 1);
    addRecord(sheet, nname ? 0x47 : 0x0B, body);
}

void addBlank(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row) {
    addRecord(sheet, 0x0C, cellHeader(format, column, row));
}

void addInteger(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
                std::int16_t value) {
    Bytes body = cellHeader(format, column, row);
    // The cast keeps the two's complement bits, so -2 becomes FE FF; numberOf turns them back into
    // a signed value.
    putWord(body, static_cast<std::uint16_t>(value));
    addRecord(sheet, 0x0D, body);
}

void addNumber(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
               double value) {
    Bytes body = cellHeader(format, column, row);
    putDouble(body, value);
    addRecord(sheet, 0x0E, body);
}

// The content is the prefix character, the text and a closing zero, so "txt" makes a body of 5 + 1
// + 3 + 1 = 10 bytes.
void addLabel(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
              char prefix, const std::string& text) {
    Bytes body = cellHeader(format, column, row);
    body.push_back(static_cast<std::uint8_t>(prefix));
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    addRecord(sheet, 0x0F, body);
}

// The value stands before the formula, where numberOf finds it as in a number record. The formula
// is the constant 1 whatever the value is, so a test can tell a kept value from a recalculated
// one.
void addFormula(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
                double value) {
    Bytes body = cellHeader(format, column, row);
    putDouble(body, value);
    // Formula of 1-2-3: its length word, then the constant 1 (opcode 0x00 with a double) and the
    // return code 0x03.
    Bytes formula{0x00};
    putDouble(formula, 1.0);
    formula.push_back(0x03);
    // 1 + 8 + 1 = 10 bytes of formula, which brings the body to 25.
    putWord(body, static_cast<std::uint16_t>(formula.size()));
    body.insert(body.end(), formula.begin(), formula.end());
    addRecord(sheet, 0x10, body);
}

// Unlike a label, the text has no prefix character before it; labelOf would drop its first letter.
void addString(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
               const std::string& text) {
    Bytes body = cellHeader(format, column, row);
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    addRecord(sheet, 0x33, body);
}

void addEof(Sheet& sheet) { addRecord(sheet, 0x01, {}); }

void addStart(Sheet& sheet, WorksheetKind kind, std::uint16_t endColumn, std::uint16_t endRow,
              const std::vector<std::array<std::uint16_t, 3>>& cpi) {
    addBof(sheet, kind);
    addRange(sheet, 0, 0, endColumn, endRow);
    // For a kind without a CPI record the cpi argument is ignored, so callers can pass the same
    // list for all kinds.
    if (rangewriter::hasCpi(kind)) addCpi(sheet, cpi);
}

// Stops quietly at the first record that is not complete and returns those before it, so a test of
// damaged output should look at the number of records too.
std::vector<Record> parseRecords(const Bytes& bytes) {
    std::vector<Record> records;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        Record r;
        r.code = wordAt(bytes, at);
        std::uint16_t length = wordAt(bytes, at + 2);
        // The length comes from the file and may point past its end; this has to be tested before
        // the body is copied.
        if (at + 4 + length > bytes.size()) break;
        r.body.assign(bytes.begin() + static_cast<long>(at + 4),
                      bytes.begin() + static_cast<long>(at + 4 + length));
        records.push_back(r);
        at += 4 + length;
        // The end record itself is kept in the list, while bytes after it are not looked at.
        if (r.code == 0x01) break;
    }
    return records;
}

std::vector<Cell> cellsOf(const std::vector<Record>& records) {
    std::vector<Cell> cells;
    for (const Record& r : records) {
        // A body shorter than the 5 header bytes has no full position, and wordAt would read
        // beyond it.
        if (!rangewriter::isCellRecord(r.code) || r.body.size() < 5) continue;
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

// Returns the first match, so a second record for the same position goes unnoticed here. A
// position without a record gives a default Cell.
Cell cellAt(const std::vector<Cell>& cells, std::uint16_t column, std::uint16_t row) {
    for (const Cell& c : cells) {
        if (c.column == column && c.row == row) return c;
    }
    return Cell{};
}

// Integer records hold a signed word, the other numeric ones a double in their first 8 bytes.
// Content too short for a double gives 0.0, which looks the same as a stored zero.
double numberOf(const Cell& cell) {
    if (cell.code == 0x0D && cell.content.size() >= 2) {
        return static_cast<std::int16_t>(wordAt(cell.content, 0));
    }
    if (cell.content.size() < 8) return 0.0;
    std::uint64_t bits = 0;
    // Goes from the highest byte down, undoing the order putDouble wrote.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | cell.content[static_cast<std::size_t>(i)];
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

std::string labelOf(const Cell& cell) {
    if (cell.content.size() < 2) return {};
    // Drops the prefix in front and the zero at the end: 27 61 00 gives "a". Shorter content than
    // these two bytes was sent back as empty above.
    return std::string(cell.content.begin() + 1, cell.content.end() - 1);
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void writeText(const std::string& path, const std::string& text) {
    writeFile(path, Bytes(text.begin(), text.end()));
}

// A file that can't be opened gives empty bytes and no error, so a missing file and an empty one
// look alike; fileExists tells them apart.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "putrange-test-XXXXXX").string();
    // mkdtemp replaces the six X in place with a unique ending and creates the folder, so pattern
    // must be writable and holds the real name only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error code remove_all does not throw on a file system error, which in a destructor
    // would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

const char* putrangeProgram() { return PUTRANGE_BINARY; }

// Inside single quotes the shell takes everything literally except a single quote. That one is
// written by closing the quotes, adding an escaped quote and opening them again: it's becomes
// 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

int runInFolder(const std::string& dir, const std::string& command) {
    int raw = std::system(("cd " + shellQuoted(dir) + " && " + command).c_str());
    // A shell ended by a signal has no exit status and gives -1, which no normal exit can return.
    // A failing cd gives its own nonzero status, and the command is not run.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

int runPutrangeIn(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& input) {
    // Input comes from a file, empty by default, so a program that asks a question reads the end
    // of input instead of waiting at a terminal.
    writeText(dir + "/stdin.txt", input);
    // A program that hangs (on a FIFO, say) is ended and fails its test instead of holding the suite.
    std::string command = "timeout 60 " + shellQuoted(PUTRANGE_BINARY);
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    return runInFolder(dir, command + " < stdin.txt > stdout.txt 2> stderr.txt");
}

std::string readText(const std::string& path) {
    Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string caseName(const char* what) {
    std::string name;
    for (const char* c = what; *c != 0; ++c) {
        // isalnum is undefined for negative values, which a plain char above 127 can have; hence
        // the cast. "N/A" becomes N_A.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// Gives the index of the first unequal byte, or -1 for equal contents. If one is the beginning of
// the other, the result is the shorter length: {1, 2} against {1, 2, 3} gives 2.
long firstDifference(const Bytes& a, const Bytes& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return static_cast<long>(i);
    }
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

}  // namespace rwtest
