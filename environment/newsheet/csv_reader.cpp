#include "environment/newsheet/csv_reader.h"

#include <cmath>
#include <cstdlib>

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
        return !atEnd() && (peek() == '\n' || (peek() == '\r' && at + 1 < text.size() && text[at + 1] == '\n'));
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
        if (table.records.size() == limits.rows) return fail("more than " + std::to_string(limits.rows) + " rows", cursor.position);
        std::vector<CsvField>& record = table.records.emplace_back();
        for (;;) {
            if (record.size() == limits.fields)
                return fail("more than " + std::to_string(limits.fields) + " fields in a row", cursor.position);
            CsvField& field = record.emplace_back();
            field.at = cursor.position;
            if (!cursor.atEnd() && cursor.peek() == '"') {
                cursor.step();
                for (;;) {
                    if (cursor.atEnd()) return fail("a quoted field is never closed", field.at);
                    if (cursor.peek() == '"') {
                        cursor.step();
                        if (cursor.atEnd() || cursor.peek() != '"') break;
                    }
                    if (field.text.size() == limits.fieldLength)
                        return fail("a field longer than " + std::to_string(limits.fieldLength) + " characters", field.at);
                    field.text += cursor.peek();
                    cursor.step();
                }
                if (!cursor.atEnd() && cursor.peek() != ',' && !cursor.atLineEnd())
                    return fail("text after the closing quote of a field", cursor.position);
            } else {
                while (!cursor.atEnd() && cursor.peek() != ',' && !cursor.atLineEnd()) {
                    if (cursor.peek() == '"') return fail("a quote inside a field that does not begin with one", cursor.position);
                    if (field.text.size() == limits.fieldLength)
                        return fail("a field longer than " + std::to_string(limits.fieldLength) + " characters", field.at);
                    field.text += cursor.peek();
                    cursor.step();
                }
            }
            if (cursor.atEnd()) break;
            if (cursor.atLineEnd()) {
                cursor.skipLineEnd();
                break;
            }
            cursor.step();  // the comma
        }
    }
    while (!table.records.empty() && table.records.back().size() == 1 && table.records.back()[0].text.empty())
        table.records.pop_back();
    return table;
}

std::optional<double> csvNumber(std::string_view field) {
    while (!field.empty() && isBlank(field.front())) field.remove_prefix(1);
    while (!field.empty() && isBlank(field.back())) field.remove_suffix(1);
    std::size_t i = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    int digits = 0, points = 0;
    for (; i < field.size(); ++i) {
        if (field[i] >= '0' && field[i] <= '9') ++digits;
        else if (field[i] == '.' && ++points == 1) continue;
        else break;
    }
    if (digits == 0) return std::nullopt;
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        ++i;
        if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
        const std::size_t exponentStart = i;
        while (i < field.size() && field[i] >= '0' && field[i] <= '9') ++i;
        if (i == exponentStart) return std::nullopt;
    }
    if (i != field.size()) return std::nullopt;
    const std::string number(field);
    const double value = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace environment
