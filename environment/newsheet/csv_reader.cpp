#include "environment/newsheet/csv_reader.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace environment {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Cursor {
    std::string_view text;
    std::size_t at = 0;
    CsvPosition position;

    bool atEnd() const { return at >= text.size(); }
    char peek() const { return text[at]; }
    // A record ends at LF or at CR LF.
    bool atLineEnd() const {
        return !atEnd() &&
               (peek() == '\n' || (peek() == '\r' && at + 1 < text.size() && text[at + 1] == '\n'));
    }
    void step() {
        if (text[at] == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
        ++at;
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
        return Problem{"text after the closing quote of a field", cursor.position};
    return std::nullopt;
}

// A field without quotes: its text up to a comma, a line end or the end.
std::optional<Problem> readPlainField(Cursor& cursor, CsvField& field, std::size_t fieldLength) {
    while (!cursor.atEnd() && cursor.peek() != ',' && !cursor.atLineEnd()) {
        if (cursor.peek() == '"')
            return Problem{"a quote inside a field that does not begin with one", cursor.position};
        if (field.text.size() == fieldLength) return tooLong(fieldLength, field.at);
        field.text += cursor.peek();
        cursor.step();
    }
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

CsvTable readCsv(std::string_view text, const CsvLimits& limits) {
    CsvTable table;
    Cursor cursor;
    cursor.text = text;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) cursor.at = kByteOrderMark.size();
    const auto fail = [&](std::string problem, CsvPosition at) {
        table.problem = std::move(problem);
        table.problemAt = at;
        return table;
    };

    while (!cursor.atEnd()) {
        if (table.records.size() == limits.rows)
            return fail("more than " + std::to_string(limits.rows) + " rows", cursor.position);
        std::vector<CsvField>& record = table.records.emplace_back();
        for (;;) {
            if (record.size() == limits.fields)
                return fail("more than " + std::to_string(limits.fields) + " fields in a row",
                            cursor.position);
            CsvField& field = record.emplace_back();
            field.at = cursor.position;
            field.quoted = !cursor.atEnd() && cursor.peek() == '"';
            if (std::optional<Problem> problem =
                    field.quoted ? readQuotedField(cursor, field, limits.fieldLength)
                                 : readPlainField(cursor, field, limits.fieldLength))
                return fail(std::move(problem->text), problem->at);
            if (cursor.atEnd()) break;
            if (cursor.atLineEnd()) {
                cursor.skipLineEnd();
                break;
            }
            cursor.step();  // the comma
        }
    }
    while (!table.records.empty() && table.records.back().size() == 1 &&
           table.records.back()[0].text.empty() && !table.records.back()[0].quoted)
        table.records.pop_back();
    return table;
}

std::size_t longestLineBytes(const CsvLimits& limits) {
    return limits.fields * (2 * limits.fieldLength + 3) + 2;
}

std::optional<double> csvNumber(std::string_view field) {
    while (!field.empty() && isBlank(field.front())) field.remove_prefix(1);
    while (!field.empty() && isBlank(field.back())) field.remove_suffix(1);
    if (!isDecimalNumber(field)) return std::nullopt;
    const std::string number(field);
    const double value = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace environment
