#include "worksheet/sheet_rewrite.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace worksheet {
namespace {

constexpr std::uint16_t kRangeLength = 8;
constexpr std::uint16_t kNoCells = 0xFFFF;  // RANGE end corner of a worksheet without cells
constexpr std::uint16_t kCpiEntry = 6;      // column, first row, last row

std::uint16_t wordAt(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// Where the records PUTRANGE reads first stand in the source.
struct Layout {
    std::optional<std::size_t> range;  // the first RANGE record
    std::optional<std::size_t> cpi;    // the first CPI record, in kinds that carry one
    bool cpiKept = false;              // the CPI follows RANGE and reads as one
};

std::optional<std::size_t> firstOf(const SheetFile& sheet, std::uint16_t code) {
    for (std::size_t i = 0; i < sheet.records.size(); ++i)
        if (sheet.records[i].code == code) return i;
    return std::nullopt;
}

bool readsAsCpi(const SheetFile& sheet, const SheetRecord& record) {
    if (record.length % kCpiEntry != 0) return false;
    for (std::size_t at = 0; at < record.length; at += kCpiEntry)
        if (wordAt(bodyOf(sheet, record) + at) >= kColumnTableSize) return false;
    return true;
}

Layout layoutOf(const SheetFile& sheet) {
    Layout layout{firstOf(sheet, opcode::kRange), std::nullopt, false};
    if (hasCpi(sheet.kind)) layout.cpi = firstOf(sheet, opcode::kCpi);
    layout.cpiKept = layout.range && layout.cpi && *layout.cpi == *layout.range + 1 &&
                     readsAsCpi(sheet, sheet.records[*layout.cpi]);
    return layout;
}

// The used area of the cells, or the corners of a worksheet without any.
RangeCorners cellArea(const SheetFile& sheet) {
    std::optional<RangeCorners> area;
    for (const SheetRecord& record : sheet.records) {
        if (!isCellRecord(record.code)) continue;
        const std::uint16_t column = wordAt(bodyOf(sheet, record) + 1);
        const std::uint16_t row = wordAt(bodyOf(sheet, record) + 3);
        if (!area) area = RangeCorners{column, row, column, row};
        area->startColumn = std::min(area->startColumn, column);
        area->startRow = std::min(area->startRow, row);
        area->endColumn = std::max(area->endColumn, column);
        area->endRow = std::max(area->endRow, row);
    }
    return area.value_or(RangeCorners{0, 0, kNoCells, kNoCells});
}

// The source's RANGE corners (the cells' area when it has none that holds them), its end widened
// to every name set.
RangeCorners dimensionsOf(const SheetFile& sheet, const Layout& layout,
                          const std::vector<NameEdit>& edits) {
    RangeCorners dimensions = cellArea(sheet);
    if (layout.range && sheet.records[*layout.range].length >= kRangeLength) {
        const std::uint8_t* body = bodyOf(sheet, sheet.records[*layout.range]);
        dimensions = {wordAt(body), wordAt(body + 2), wordAt(body + 4), wordAt(body + 6)};
    }
    for (const NameEdit& edit : edits) {
        if (!edit.corners) continue;
        if (dimensions.endColumn == kNoCells || dimensions.endColumn < edit.corners->endColumn)
            dimensions.endColumn = edit.corners->endColumn;
        if (dimensions.endRow == kNoCells || dimensions.endRow < edit.corners->endRow)
            dimensions.endRow = edit.corners->endRow;
    }
    return dimensions;
}

ColumnTable cellColumns(const SheetFile& sheet) {
    ColumnTable table{};
    for (const SheetRecord& record : sheet.records) {
        if (!isCellRecord(record.code)) continue;
        ColumnExtent& extent = table[wordAt(bodyOf(sheet, record) + 1)];
        const std::uint16_t row = wordAt(bodyOf(sheet, record) + 3);
        if (!extent.used) extent = {true, row, row};
        extent.firstRow = std::min(extent.firstRow, row);
        extent.lastRow = std::max(extent.lastRow, row);
    }
    return table;
}

// The name as an edit names it; none matches a name no edit could give.
std::string upperNameOf(const RangeName& name) { return rangeNameOf(name.name).value_or(""); }

bool writeAsItStands(const SheetFile& sheet, const SheetRecord& record, ByteWriter& out) {
    return writeRecord(out, record.code, bodyOf(sheet, record), record.length);
}

// The name record in the form code names: the encoder picks NAME for a WKS worksheet and NNAME
// for the others, so the kind handed to it is the one whose record the file already uses.
bool writeName(ByteWriter& out, std::uint16_t code, const NameEdit& edit) {
    const WorksheetKind form = code == opcode::kName ? WorksheetKind::Wks : WorksheetKind::Wk1;
    return writeNameRecord(out, form, edit.upperName, *edit.corners);
}

// The run of name records with the edits applied: the names set stay where they were, new ones
// follow the run's last, in the run's own record form (the kind's for a new run).
bool writeNameRun(const SheetFile& sheet, const NameRun& run, const std::vector<NameEdit>& edits,
                  ByteWriter& out) {
    const std::vector<RangeName> names = rangeNamesOf(sheet);
    std::vector<bool> written(edits.size(), false);
    const auto editOf = [&](const std::string& upperName) {
        return std::find_if(edits.begin(), edits.end(),
                            [&](const NameEdit& edit) { return edit.upperName == upperName; });
    };
    for (std::size_t i = run.begin; i < run.end; ++i) {
        const SheetRecord& record = sheet.records[i];
        const auto edit = editOf(upperNameOf(names[i - run.begin]));
        if (edit == edits.end()) {
            writeAsItStands(sheet, record, out);
            continue;
        }
        const std::size_t e = static_cast<std::size_t>(edit - edits.begin());
        if (edit->corners && !written[e]) writeName(out, record.code, *edit);
        written[e] = true;
    }
    const std::uint16_t newForm = run.begin < run.end                ? sheet.records[run.begin].code
                                  : sheet.kind == WorksheetKind::Wks ? opcode::kName
                                                                     : opcode::kNname;
    for (std::size_t e = 0; e < edits.size(); ++e)
        if (edits[e].corners && !written[e]) writeName(out, newForm, edits[e]);
    return !out.failed;
}

}  // namespace

std::vector<std::string> normalisationsOf(const SheetFile& sheet) {
    const Layout layout = layoutOf(sheet);
    std::vector<std::string> notes;
    if (!layout.range) {
        notes.push_back("RANGE record built from the cells");
    } else {
        const std::uint16_t length = sheet.records[*layout.range].length;
        if (length != kRangeLength)
            notes.push_back("RANGE record of " + std::to_string(length) + " bytes written as 8" +
                            (length < kRangeLength ? ", its corners from the cells" : ""));
        if (*layout.range != 1) notes.push_back("RANGE record moved to follow BOF");
    }
    if (hasCpi(sheet.kind) && !layout.cpiKept) {
        if (!layout.cpi)
            notes.push_back("CPI record built");
        else if (layout.range && *layout.cpi == *layout.range + 1)
            notes.push_back("CPI record built in place of one of " +
                            std::to_string(sheet.records[*layout.cpi].length) + " bytes");
        else
            notes.push_back("CPI record built in place of the one after other records");
    }
    return notes;
}

const NameEdit* missingName(const SheetFile& sheet, const std::vector<NameEdit>& edits) {
    const std::vector<RangeName> names = rangeNamesOf(sheet);
    for (const NameEdit& edit : edits) {
        if (edit.corners) continue;
        const bool present = std::any_of(names.begin(), names.end(), [&](const RangeName& name) {
            return upperNameOf(name) == edit.upperName;
        });
        if (!present) return &edit;
    }
    return nullptr;
}

bool writeNamedSheet(const SheetFile& sheet, const std::vector<NameEdit>& edits, ByteWriter& out) {
    const Layout layout = layoutOf(sheet);
    const NameRun run = nameRunOf(sheet);
    writeAsItStands(sheet, sheet.records[0], out);
    writeRangeRecord(out, dimensionsOf(sheet, layout, edits));
    if (layout.cpiKept) {
        writeAsItStands(sheet, sheet.records[*layout.cpi], out);
    } else if (hasCpi(sheet.kind)) {
        std::ostringstream unused;  // a failed write is the caller's to report
        writeCpi(out, cellColumns(sheet), unused);
    }
    for (std::size_t i = 1; i < sheet.records.size(); ++i) {
        if (i == run.begin) writeNameRun(sheet, run, edits, out);
        if (i == layout.range || i == layout.cpi || (i >= run.begin && i < run.end)) continue;
        writeAsItStands(sheet, sheet.records[i], out);
    }
    writeBytes(out, sheet.trailer.data(), sheet.trailer.size());
    return !out.failed;
}

}  // namespace worksheet
