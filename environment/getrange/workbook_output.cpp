#include "environment/getrange/workbook_output.h"

#include "filelib/destination.h"
#include "filelib/named_temporaries.h"
#include "filelib/replacement.h"
#include "worksheet/range_reading.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace environment {
namespace {

namespace opcode = worksheet::opcode;

// A label's characters as the workbook holds them, in UTF-8: a worksheet's bytes past ASCII are
// taken as Latin-1.
std::string utf8Of(const std::string& label) {
    std::string text;
    for (const char c : label) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// The sheet's name: the range's, with the characters a sheet's name cannot hold as "_".
std::string sheetNameOf(std::string_view rangeName) {
    std::string name =
        worksheet::rangeNameOf(std::string(rangeName)).value_or(std::string(rangeName));
    for (char& c : name) {
        if (std::strchr("[]:*?/\\", c) != nullptr) c = '_';
    }
    return name;
}

// Whether number comes back whole from the 16 significant digits libxlsxwriter writes ("%.16G").
bool keepsItsDigits(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%.16G", number);
    return std::strtod(text, nullptr) == number;
}

// One cell into the sheet: a label as text, a number as a number, NA and ERR as their words (as
// getrange's CSV has them), an empty cell not at all. rounded counts the numbers that lose their
// seventeenth digit.
lxw_error writeCell(lxw_worksheet* sheet, int row, int column, const worksheet::CellContent& cell,
                    long& rounded) {
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    if (cell.opcode == opcode::kBlank) return LXW_NO_ERROR;
    if (cell.opcode == opcode::kLabel || cell.opcode == opcode::kString)
        return worksheet_write_string(sheet, r, c, utf8Of(cell.text).c_str(), nullptr);
    if (std::isnan(cell.number) || cell.number == -INFINITY)
        return worksheet_write_string(sheet, r, c, "NA", nullptr);
    if (cell.number == INFINITY) return worksheet_write_string(sheet, r, c, "ERR", nullptr);
    rounded += !keepsItsDigits(cell.number);
    return worksheet_write_number(sheet, r, c, cell.number, nullptr);
}

// The workbook of the cells at staged, a file of the suite's own; the error that stopped it.
lxw_error writeBook(const std::string& staged, std::string_view rangeName,
                    const worksheet::RangeCells& cells, long& rounded) {
    lxw_workbook* book = workbook_new(staged.c_str());
    if (book == nullptr) return LXW_ERROR_CREATING_XLSX_FILE;
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetNameOf(rangeName).c_str());
    lxw_error error = sheet == nullptr ? LXW_ERROR_MEMORY_MALLOC_FAILED : LXW_NO_ERROR;
    for (const auto& [place, cell] : cells.cells) {
        if (error != LXW_NO_ERROR) break;
        error = writeCell(sheet, place.first, place.second, cell, rounded);
    }
    const lxw_error closed = workbook_close(book);
    return error != LXW_NO_ERROR ? error : closed;
}

// Whether the file at path is on the disk.
bool synced(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool done = ::fsync(fd) == 0;
    ::close(fd);
    return done;
}

bool cannotWrite(const std::string& outputName, const char* why, std::ostream& err) {
    err << "getrange: cannot write " << outputName << ": " << why << "\n";
    return false;
}

}  // namespace

// libxlsxwriter writes a file by its name: it writes the file library's named temporary in the
// destination's folder, which then takes the destination's place as a replacement's file does.
bool writeRangeWorkbook(const worksheet::RangeCells& cells, std::string_view rangeName,
                        const std::string& outputName, std::ostream& err) {
    const std::string target = filelib::replacedPath(outputName);
    mode_t permissions = 0;
    if (filelib::standingAt(target, permissions) == filelib::Standing::Other)
        return cannotWrite(outputName, "not a regular file", err);
    std::string staged;
    const int fd = filelib::createNamedTemporary(target, staged);
    if (fd < 0) return cannotWrite(outputName, std::strerror(errno), err);
    ::close(fd);
    long rounded = 0;
    const lxw_error error = writeBook(staged, rangeName, cells, rounded);
    if (error != LXW_NO_ERROR) {
        filelib::removeTemporary(staged);
        return cannotWrite(outputName, lxw_strerror(error), err);
    }
    if (!synced(staged) || !filelib::moveTemporary(staged, target, true)) {
        const int reason = errno;
        filelib::removeTemporary(staged);
        return cannotWrite(outputName, std::strerror(reason), err);
    }
    if (rounded > 0)
        err << "getrange: " << outputName << ": " << rounded
            << (rounded == 1 ? " number" : " numbers") << " rounded to 16 significant digits.\n";
    return true;
}

}  // namespace environment
