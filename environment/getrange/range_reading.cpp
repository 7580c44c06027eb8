#include "environment/getrange/range_reading.h"

#include "console/file_names.h"
#include "use/number_text.h"
#include "rangewriter/worksheet.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace environment {
namespace {

namespace fs = std::filesystem;
using rangewriter::CellContent;
namespace opcode = rangewriter::opcode;

constexpr std::size_t kMaxLabel = 240;  // the longest label the range-data format carries

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

std::string numberText(double value) {
    if (std::isnan(value) || value == -INFINITY) return "NA";
    if (value == INFINITY) return "ERR";
    return use::shortestWrittenForm(value);
}

// A label as the range-data format can hold it: no double quote (it would end the label), no
// line end, at most 240 characters.
std::string labelText(std::string text) {
    for (char& c : text) {
        if (c == '"') c = '\'';
        if (c == '\r' || c == '\n') c = ' ';
    }
    if (text.size() > kMaxLabel) text.resize(kMaxLabel);
    return "\"" + text + "\"";
}

// Keeps a formula's stored value; a string formula's STRING record, which follows it, replaces it.
std::string cellText(const CellContent& cell) {
    switch (cell.opcode) {
        case opcode::Blank: return "";
        case opcode::Label:
        case opcode::String: return labelText(cell.text);
        default: return numberText(cell.number);
    }
}

bool writeAtomically(const std::string& path, const std::string& text, std::ostream& err) {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            err << "getrange: cannot write " << path << "\n";
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        err << "getrange: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> findFileIgnoringCase(const std::string& path) {
    const std::string resolved = console::resolveFileName(path);
    const int descriptor = console::openRegularFile(resolved, O_RDONLY);
    // A file that is there but may not be read is found: reading it then says it cannot be opened.
    if (descriptor < 0 && errno != EACCES) return std::nullopt;
    if (descriptor >= 0) ::close(descriptor);
    return resolved;
}

std::optional<std::string> readRangeAsText(const std::string& path, const std::string& sourceName,
                                           std::string_view rangeName, std::ostream& err) {
    const std::optional<rangewriter::WorksheetKind> kind = rangewriter::worksheetKindOf(sourceName);
    if (!kind) {
        err << "getrange: " << sourceName << " is not named as a worksheet (.WKS, .WK1, .WRK or .WR1).\n";
        return std::nullopt;
    }
    rangewriter::WorksheetReader reader;
    if (!rangewriter::openWorksheet(reader, path)) {
        err << "getrange: cannot open " << sourceName << "\n";
        return std::nullopt;
    }
    struct Closer {
        rangewriter::WorksheetReader& reader;
        ~Closer() { rangewriter::closeWorksheet(reader); }
    } closer{reader};
    if (!rangewriter::checkFileKind(reader, *kind, sourceName, err) || !rangewriter::checkPassword(reader, sourceName, err))
        return std::nullopt;
    const std::string name = upper(rangeName);
    rangewriter::RangeCorners range;
    if (!rangewriter::findRange(reader, name, sourceName, range, err)) return std::nullopt;
    if (range.startColumn > range.endColumn || range.startRow > range.endRow || range.endColumn > 255 ||
        range.endRow > rangewriter::lastRow(*kind)) {
        err << "getrange: the range " << name << " of " << sourceName << " has impossible corners.\n";
        return std::nullopt;
    }

    // Only the range's own cells are kept, so memory follows the range, not the file.
    std::map<std::pair<int, int>, std::string> cells;
    if (!rangewriter::rewindWorksheet(reader)) {
        err << "getrange: cannot read " << sourceName << "\n";
        return std::nullopt;
    }
    std::pair<int, int> lastFormula{-1, -1};
    while (rangewriter::nextRecord(reader) && reader.currentOpcode != opcode::Eof) {
        if (!rangewriter::isCellRecord(reader.currentOpcode)) continue;
        CellContent content;
        if (!rangewriter::readCellHeader(reader) || !rangewriter::readCellContent(reader, content)) {
            err << "getrange: " << sourceName << " holds a damaged cell record.\n";
            return std::nullopt;
        }
        const int row = reader.cellRow, column = reader.cellColumn;
        if (column < range.startColumn || column > range.endColumn || row < range.startRow || row > range.endRow) continue;
        const std::pair<int, int> at{row - range.startRow, column - range.startColumn};
        if (content.opcode == opcode::String && at != lastFormula) continue;  // a string without its formula
        cells[at] = cellText(content);
        lastFormula = content.opcode == opcode::Formula ? at : std::pair<int, int>{-1, -1};
    }
    if (reader.in.failed) {
        err << "getrange: cannot read " << sourceName << "\n";
        return std::nullopt;
    }

    const int rows = range.endRow - range.startRow + 1, columns = range.endColumn - range.startColumn + 1;
    std::string text = std::to_string(rows) + "," + std::to_string(columns) + "\r\n";
    auto next = cells.begin();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0) text += ",";
            if (next != cells.end() && next->first == std::pair<int, int>{r, c}) text += (next++)->second;
        }
        text += "\r\n";
    }
    return text;
}

int runGetrange(int argc, const char* const* argv, std::ostream& err) {
    if (argc != 4) {
        err << "Usage: getrange WORKSHEET RANGE BASE\n"
               "Writes the named range of the worksheet into the range-data file BASE.tva.\n";
        return 1;
    }
    const std::string sourceName = argv[1];
    std::string outputName = argv[3];
    if (fs::path(outputName).filename().string().find('.') == std::string::npos) outputName += ".tva";
    // A range data file left by an earlier run must not pass for this run's result.
    std::error_code ignored;
    fs::remove(outputName, ignored);

    const std::optional<std::string> path = findFileIgnoringCase(sourceName);
    if (!path) {
        err << "getrange: " << sourceName << " not found.\n";
        return 1;
    }
    const std::optional<std::string> text = readRangeAsText(*path, sourceName, argv[2], err);
    if (!text) return 1;
    return writeAtomically(outputName, *text, err) ? 0 : 1;
}

}  // namespace environment
