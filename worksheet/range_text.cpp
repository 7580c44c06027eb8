/*
 * Formats a range's cells as range-data text or CSV and passes the text to a sink through one
 * buffer. The calls go startRangeText, then writeRangeCell in rising row and column order, then
 * finishRangeText; the writer keeps the current row and column and fills the gaps with commas and
 * line ends. Once the sink refuses, the failed flag stays set and nothing more is sent. The
 * range-data form counts in changes what it had to alter, and formatChangesText puts those counts
 * into words.
 */
#include "worksheet/range_text.h"

#include "worksheet/csv_number.h"
#include "worksheet/number_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>

namespace worksheet {
namespace {

constexpr std::size_t kMaxLabel = 240;          // the longest label range data carries
constexpr std::size_t kBufferSize = 64 * 1024;  // more than any cell's text but a label's

// The one place the text leaves for the output.
bool flushText(RangeTextWriter& text) {
    if (!text.failed && text.filled > 0) text.failed = !text.sink(text.buffer.data(), text.filled);
    // The buffer is emptied even after a refusal, so filled never grows past its end.
    text.filled = 0;
    return !text.failed;
}

// Room for count more bytes at the buffer's end (count at most kBufferSize); nullptr once the
// sink has refused.
char* room(RangeTextWriter& text, std::size_t count) {
    // A flush frees the whole buffer but doesn't enlarge it, which is why count may not exceed
    // kBufferSize.
    if (text.buffer.size() - text.filled < count) flushText(text);
    return text.failed ? nullptr : text.buffer.data() + text.filled;
}

bool put(RangeTextWriter& text, std::string_view bytes) {
    while (!bytes.empty()) {
        // Text longer than the buffer goes in parts: 100000 bytes are copied as 65536 and then
        // 34464.
        const std::size_t part = std::min(bytes.size(), kBufferSize);
        char* at = room(text, part);
        if (at == nullptr) return false;
        std::memcpy(at, bytes.data(), part);
        text.filled += part;
        bytes.remove_prefix(part);
    }
    return !text.failed;
}

// count (0 to 255) commas.
bool putCommas(RangeTextWriter& text, int count) {
    // A negative count would become a huge length here, so the callers must never move back to an
    // earlier column.
    const auto length = static_cast<std::size_t>(count);
    char* at = room(text, length);
    if (at == nullptr) return false;
    // Most cells follow the one before them: one comma.
    if (length == 1) {
        *at = ',';
    } else {
        std::memset(at, ',', length);
    }
    text.filled += length;
    return true;
}

// The commas after the row's last cell and its line end.
bool endRow(RangeTextWriter& text) {
    // With 4 columns and the last cell in column 1, 4 - 1 - 1 = 2 commas follow. A row without
    // cells is still at column 0 and gets 3, which makes four empty cells.
    const bool written = putCommas(text, text.columns - 1 - text.column) && put(text, "\r\n");
    ++text.row;
    text.column = 0;
    return written;
}

bool isLabel(const CellContent& cell) {
    return cell.opcode == opcode::kLabel || cell.opcode == opcode::kString;
}

// NA and ERR are stored as the infinities (and NaN, as other programs write NA).
const char* specialText(double value) {
    if (std::isnan(value) || value == -INFINITY) return "NA";
    if (value == INFINITY) return "ERR";
    return nullptr;
}

// A label as the range-data format can hold it: no double quote (it would end the label), no
// line end, at most 240 characters.
bool putRangeDataLabel(RangeTextWriter& text, std::string label) {
    bool quoted = false, lineEnded = false;
    for (char& c : label) {
        if (c == '"') {
            c = '\'';
            quoted = true;
        }
        if (c == '\r' || c == '\n') {
            c = ' ';
            lineEnded = true;
        }
    }
    const bool cut = label.size() > kMaxLabel;
    if (cut) label.resize(kMaxLabel);
    FormatChanges& changes = text.changes;
    changes.quotes += quoted;
    changes.lineEnds += lineEnded;
    changes.cut += cut;
    // A label altered in several ways counts once here but once under each kind above, so those
    // counts can add up to more than labels.
    changes.labels += quoted || lineEnded || cut;
    return put(text, "\"") && put(text, label) && put(text, "\"");
}

bool putRangeDataCell(RangeTextWriter& text, const CellContent& cell) {
    if (cell.opcode == opcode::kBlank) return true;
    if (isLabel(cell)) return putRangeDataLabel(text, cell.text);
    if (const char* special = specialText(cell.number)) return put(text, special);
    // -0 compares equal to 0, so only the sign bit shows it.
    text.changes.negativeZeros += cell.number == 0 && std::signbit(cell.number);
    return put(text, shortestWrittenForm(cell.number));
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// A label that a reader of CSV would take for a number, NA or ERR, or an empty cell.
bool readsAsSomethingElse(const std::string& text) {
    if (text.empty() || upper(text) == "NA" || upper(text) == "ERR") return true;
    double ignored;
    // std::from_chars accepts no plus sign, so a leading sign is stepped over first.
    const char* begin = text.data() + (text[0] == '+' || text[0] == '-' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), ignored);
    // The number must use up the whole text: 12 counts as one, 12 Main does not. A number out of a
    // double's range, such as 1e999, still counts.
    return end == text.data() + text.size() && error != std::errc::invalid_argument;
}

bool putCsvLabel(RangeTextWriter& text, const std::string& label) {
    // The order matters: readsAsSomethingElse is true for an empty label, so front and back are
    // never called on one.
    const bool quoted = label.find_first_of(",\"\r\n") != std::string::npos ||
                        readsAsSomethingElse(label) ||
                        std::isspace(static_cast<unsigned char>(label.front())) ||
                        std::isspace(static_cast<unsigned char>(label.back()));
    if (!quoted) return put(text, label);
    std::string field = "\"";
    for (char c : label) field += c == '"' ? std::string_view("\"\"") : std::string_view(&c, 1);
    return put(text, field + "\"");
}

bool putCsvCell(RangeTextWriter& text, const CellContent& cell) {
    if (cell.opcode == opcode::kBlank) return true;
    if (isLabel(cell)) return putCsvLabel(text, cell.text);
    if (const char* special = specialText(cell.number)) return put(text, special);
    // The number is written straight into the buffer. Room for the longest form is asked for, but
    // filled grows only by the bytes written.
    char* at = room(text, kCsvNumberRoom);
    if (at == nullptr) return false;
    text.filled += static_cast<std::size_t>(writeCsvNumber(at, cell.number) - at);
    return true;
}

void addChange(std::string& text, long count, const char* change) {
    if (count == 0) return;
    text += text.empty() ? "" : ", ";
    text += std::to_string(count) + " " + change;
}

}  // namespace

std::string formatChangesText(const FormatChanges& changes) {
    std::string how;
    addChange(how, changes.quotes, "with double quotes written as apostrophes");
    addChange(how, changes.lineEnds, "with line ends written as blanks");
    addChange(how, changes.cut, "cut to 240 characters");
    std::string text;
    // Two labels with quotes, one of them also cut, give: 2 labels changed (2 with double quotes
    // written as apostrophes, 1 cut to 240 characters). With no changes at all the text is empty.
    if (changes.labels > 0)
        text = std::to_string(changes.labels) + (changes.labels == 1 ? " label" : " labels") +
               " changed (" + how + ")";
    if (changes.negativeZeros > 0)
        text += (text.empty() ? "" : "; ") + std::to_string(changes.negativeZeros) +
                (changes.negativeZeros == 1 ? " number -0" : " numbers -0") + " written as 0";
    return text;
}

RangeTextWriter rangeTextWriter(const RangeTextSink& sink, RangeTextForm form, int rows,
                                int columns) {
    // These values are matched by position, so they must keep the order of RangeTextWriter's
    // fields.
    return {sink, form, rows, columns, 0, 0, {}, std::vector<char>(kBufferSize), 0, false};
}

bool startRangeText(RangeTextWriter& text) {
    if (text.form == RangeTextForm::Csv) return true;
    return put(text, std::to_string(text.rows) + "," + std::to_string(text.columns) + "\r\n");
}

bool writeRangeCell(RangeTextWriter& text, int row, int column, const CellContent& cell) {
    // Going from row 0, column 1 to row 2, column 0 in 3 columns ends row 0 with one comma, writes
    // row 1 as two commas, and then adds none before the cell.
    while (text.row < row) {
        if (!endRow(text)) return false;
    }
    if (!putCommas(text, column - text.column)) return false;
    text.column = column;
    return text.form == RangeTextForm::Csv ? putCsvCell(text, cell) : putRangeDataCell(text, cell);
}

bool finishRangeText(RangeTextWriter& text) {
    // This ends the last written row and adds the empty rows below it. The flush after it must not
    // be left out, since the end of the text may still be in the buffer.
    while (text.row < text.rows) {
        if (!endRow(text)) return false;
    }
    return flushText(text);
}

}  // namespace worksheet
