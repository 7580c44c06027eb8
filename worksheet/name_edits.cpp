/*
 * Turns namerange's arguments into NameEdit values: an edit with corners sets a name, one without
 * them removes it. nameSetting splits its argument through namedArgumentOf and hands the value to
 * cornersOf, which has cellOf parse each end and then puts the two in order. The parsing itself
 * prints nothing; a text that doesn't parse comes back as nullopt, and nameSetting words the
 * message.
 */
#include "worksheet/name_edits.h"

#include "worksheet/range_reading.h"

#include <algorithm>
#include <cctype>
#include <ostream>

namespace worksheet {
namespace {

struct Cell {
    unsigned column = 0;
    unsigned row = 0;
};

// A cell name such as "IV8192", both parts from 0; nullopt beyond the kind's worksheet.
std::optional<Cell> cellOf(std::string_view text, WorksheetKind kind) {
    std::size_t at = 0;
    unsigned column = 0;
    for (; at < text.size() && at < 3 && std::isalpha(static_cast<unsigned char>(text[at])); ++at)
        column = column * 26 + static_cast<unsigned>(std::toupper(text[at]) - 'A' + 1);
    // The end of the text is tested before text[at] is read. "IV" gives 9 * 26 + 22 = 256, the
    // last column allowed. Refusing a leading 0 keeps the row at 1 or more, so row - 1 can't wrap,
    // and at most five digits can't overflow it.
    if (at == 0 || column > kColumnTableSize || at == text.size() || text[at] == '0' ||
        text.size() - at > 5)
        return std::nullopt;
    unsigned row = 0;
    for (; at < text.size(); ++at) {
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
        row = row * 10 + static_cast<unsigned>(text[at] - '0');
    }
    if (row > lastRow(kind) + 1u) return std::nullopt;
    return Cell{column - 1, row - 1};
}

}  // namespace

std::optional<RangeCorners> cornersOf(std::string_view text, WorksheetKind kind) {
    std::size_t split = text.find("..");
    std::size_t gap = 2;
    if (split == std::string_view::npos) {
        split = text.find(':');
        gap = 1;
    }
    // Without a separator split is npos, so this takes the whole text and the one cell serves as
    // both corners. "A1.." leaves an empty second text, which cellOf refuses.
    const std::optional<Cell> first = cellOf(text.substr(0, split), kind);
    const std::optional<Cell> last =
        split == std::string_view::npos ? first : cellOf(text.substr(split + gap), kind);
    if (!first || !last) return std::nullopt;
    const auto word = [](unsigned value) { return static_cast<std::uint16_t>(value); };
    // Columns and rows are ordered separately, so "C1..A10" becomes columns 0 to 2 and rows 0 to
    // 9.
    return RangeCorners{
        word(std::min(first->column, last->column)), word(std::min(first->row, last->row)),
        word(std::max(first->column, last->column)), word(std::max(first->row, last->row))};
}

std::optional<NameEdit> nameSetting(const std::string& argument, WorksheetKind kind,
                                    std::ostream& err) {
    const std::optional<NamedArgument> named =
        namedArgumentOf(argument, "namerange", "CORNERS", err);
    if (!named) return std::nullopt;
    const std::optional<RangeCorners> corners = cornersOf(named->value, kind);
    if (!corners) {
        err << "namerange: " << argument << ": the corners are not two cells of the worksheet "
            << "(A1 to IV" << lastRow(kind) + 1 << ") such as A1..C10\n";
        return std::nullopt;
    }
    return NameEdit{named->name, corners};
}

std::optional<NameEdit> nameRemoval(const std::string& argument, std::ostream& err) {
    const std::optional<std::string> name = rangeNameOf(argument);
    if (!name) {
        err << "namerange: --delete " << argument
            << ": a range name has 1 to 15 characters, no blanks\n";
        return std::nullopt;
    }
    return NameEdit{*name, std::nullopt};
}

}  // namespace worksheet
