#include "environment/newsheet/csv_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

namespace environment {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The cursor's steps.
struct Cursor {
    CsvCursor& reading;

    bool atEnd() const { return reading.at >= reading.text.size(); }
    char peek() const { return reading.text[reading.at]; }
    // A record ends at LF or at CR LF.
    bool atLineEnd() const {
        return !atEnd() &&
               (peek() == '\n' || (peek() == '\r' && reading.at + 1 < reading.text.size() &&
                                   reading.text[reading.at + 1] == '\n'));
    }
    const CsvPosition& position() const { return reading.position; }
    void step() {
        if (reading.text[reading.at] == '\n') {
            ++reading.position.line;
            reading.position.column = 1;
        } else {
            ++reading.position.column;
        }
        ++reading.at;
    }
    void skipLineEnd() {
        if (peek() == '\r') step();
        step();
    }
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// What stops the reading of a field, and where.
struct Problem {
    std::string text;
    CsvPosition at;
};

Problem tooLong(std::size_t fieldLength, CsvPosition at) {
    return {"a field longer than " + std::to_string(fieldLength) + " characters", at};
}

// A field that begins with a quote, the cursor on it: its text to the closing quote, a doubled
// quote standing for one; then a comma, a line end or the end must follow.
std::optional<Problem> readQuotedField(Cursor& cursor, CsvField& field, std::size_t fieldLength) {
    cursor.step();
    for (;;) {
        if (cursor.atEnd()) return Problem{"a quoted field is never closed", field.at};
        if (cursor.peek() == '"') {
            cursor.step();
            if (cursor.atEnd() || cursor.peek() != '"') break;
        }
        if (field.text.size() == fieldLength) return tooLong(fieldLength, field.at);
        field.text += cursor.peek();
        cursor.step();
    }
    if (!cursor.atEnd() && cursor.peek() != ',' && !cursor.atLineEnd())
        return Problem{"text after the closing quote of a field", cursor.position()};
    return std::nullopt;
}

// A field without quotes: its text up to a comma, a line end or the end, taken in one piece.
std::optional<Problem> readPlainField(Cursor& cursor, CsvField& field, std::size_t fieldLength) {
    const std::string_view text = cursor.reading.text;
    const std::size_t start = cursor.reading.at;
    std::size_t end = start;
    while (end < text.size() && text[end] != ',' && text[end] != '"' && text[end] != '\n' &&
           !(text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n'))
        ++end;
    // No line end lies inside: the column moves on by the field's length.
    const std::size_t length = end - start;
    if (length > fieldLength) return tooLong(fieldLength, field.at);
    cursor.reading.at = end;
    cursor.reading.position.column += length;
    if (end < text.size() && text[end] == '"')
        return Problem{"a quote inside a field that does not begin with one", cursor.position()};
    field.text.assign(text.substr(start, length));
    return std::nullopt;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the text is a decimal number: an optional sign, digits with at most one point among them,
// and an optional exponent: E or e, an optional sign and digits.
bool isDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    int digits = 0, points = 0;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (text[i] == '.' && ++points == 1)
            continue;
        else
            break;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponentStart = i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == exponentStart) return false;
    }
    return i == text.size();
}

}  // namespace

bool readCsvRecord(CsvCursor& reading, const CsvLimits& limits, std::vector<CsvField>& record,
                   std::string& problem, CsvPosition& problemAt) {
    Cursor cursor{reading};
    // The record's fields are used again, so that their text keeps its room from record to record.
    std::size_t used = 0;
    const auto end = [&record, &used](bool read) {
        record.resize(used);
        return read;
    };
    for (;;) {
        if (used == limits.fields) {
            problem = "more than " + std::to_string(limits.fields) + " fields in a row";
            problemAt = cursor.position();
            return end(false);
        }
        if (used == record.size()) record.emplace_back();
        CsvField& field = record[used++];
        field.text.clear();
        field.at = cursor.position();
        field.quoted = !cursor.atEnd() && cursor.peek() == '"';
        if (std::optional<Problem> stop = field.quoted
                                              ? readQuotedField(cursor, field, limits.fieldLength)
                                              : readPlainField(cursor, field, limits.fieldLength)) {
            problem = std::move(stop->text);
            problemAt = stop->at;
            return end(false);
        }
        if (cursor.atEnd()) return end(true);
        if (cursor.atLineEnd()) {
            cursor.skipLineEnd();
            return end(true);
        }
        cursor.step();  // the comma
    }
}

bool isEmptyLine(const std::vector<CsvField>& record) {
    return record.size() == 1 && record[0].text.empty() && !record[0].quoted;
}

void skipByteOrderMark(CsvCursor& cursor) {
    if (cursor.text.substr(cursor.at, kByteOrderMark.size()) == kByteOrderMark)
        cursor.at += kByteOrderMark.size();
}

CsvTable readCsv(std::string_view text, const CsvLimits& limits) {
    CsvTable table;
    CsvCursor cursor{text};
    skipByteOrderMark(cursor);
    while (cursor.at < text.size()) {
        if (table.records.size() == limits.rows) {
            table.problem = "more than " + std::to_string(limits.rows) + " rows";
            table.problemAt = cursor.position;
            return table;
        }
        if (!readCsvRecord(cursor, limits, table.records.emplace_back(), table.problem,
                           table.problemAt))
            return table;
    }
    while (!table.records.empty() && isEmptyLine(table.records.back())) table.records.pop_back();
    return table;
}

std::size_t longestLineBytes(const CsvLimits& limits) {
    return limits.fields * (2 * limits.fieldLength + 3) + 2;
}

namespace {

std::string_view trimmed(std::string_view field) {
    while (!field.empty() && isBlank(field.front())) field.remove_prefix(1);
    while (!field.empty() && isBlank(field.back())) field.remove_suffix(1);
    return field;
}

}  // namespace

bool isCsvNumber(std::string_view field) {
    field = trimmed(field);
    // Without an exponent, fewer digits than a double's largest has make a finite number.
    constexpr std::size_t kSurelyFinite = 300;
    const auto isExponentMark = [](char c) { return c == 'e' || c == 'E'; };
    if (field.size() < kSurelyFinite && std::none_of(field.begin(), field.end(), isExponentMark))
        return isDecimalNumber(field);
    return csvNumber(field).has_value();
}

std::optional<double> csvNumber(std::string_view field) {
    field = trimmed(field);
    if (!isDecimalNumber(field)) return std::nullopt;
    // from_chars rounds as strtod does; it takes no "+", and leaves the range's edges (a number
    // too large, or too small, which strtod reads as 0 or a subnormal) to strtod.
    const std::string_view digits = field.front() == '+' ? field.substr(1) : field;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range)
        value = std::strtod(std::string(field).c_str(), nullptr);
    else if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace environment
