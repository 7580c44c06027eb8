// CSV -> newsheet -> getrange -> CSV on any bytes: whatever CSV newsheet takes comes back from
// the worksheet, and from getrange's CSV read again, as the same cells: each in its place, a label
// still a label with its text, a number the same double.
#include "environment/fuzz/round_trip_cells.h"
#include "environment/newsheet/csv_reader.h"
#include "environment/newsheet/newsheet_run.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace {

// NA or ERR, spelled exactly so: the special value the field stands for. Any other spelling is a
// label, and must come back as one.
bool isSpecialOf(const std::string& text, double number) {
    return (text == "NA" && number == -HUGE_VAL) || (text == "ERR" && number == HUGE_VAL);
}

// The rule read off the fields themselves, not off newsheet's reading: a quoted field is a label
// of its text, an empty one no cell, any other a label of its text, the number it spells, or NA or
// ERR.
bool keepsEveryField(const environment::CsvTable& table, const worksheet::RangeCells& range) {
    std::size_t filled = 0;
    for (std::size_t r = 0; r < table.records.size(); ++r) {
        for (std::size_t c = 0; c < table.records[r].size(); ++c) {
            const environment::CsvField& field = table.records[r][c];
            const auto found = range.cells.find({static_cast<int>(r), static_cast<int>(c)});
            const bool present =
                found != range.cells.end() && found->second.opcode != worksheet::opcode::kBlank;
            if (field.text.empty() && !field.quoted) {
                if (present) return false;
                continue;
            }
            if (!present) return false;
            ++filled;
            const worksheet::CellContent& cell = found->second;
            if (cell.opcode == worksheet::opcode::kLabel) {
                if (cell.text != field.text) return false;
            } else if (field.quoted ||
                       !(roundtrip::sameNumber(std::strtod(field.text.c_str(), nullptr),
                                               cell.number) ||
                         isSpecialOf(field.text, cell.number))) {
                return false;
            }
        }
    }
    std::size_t inRange = 0;
    for (const auto& [place, content] : range.cells)
        inRange += content.opcode == worksheet::opcode::kBlank ? 0 : 1;
    return inRange == filled;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace environment;
    testkit::enterScratchFolderForTheProcess("orvale-csv-round-trip-fuzz");
    testkit::writeFile("in.csv", std::string_view(reinterpret_cast<const char*>(data), size));
    std::ostringstream out, err;
    if (runNewsheet({"--overwrite", "--labels", "rt.wk1", "X=in.csv"}, out, err) != 0) return 0;

    const std::optional<RangeContent> written = readCsvRange("in.csv", FirstCsvRow::Keep, err);
    const std::optional<worksheet::RangeCells> range =
        worksheet::readRange("rt.wk1", "rt.wk1", "X", err);
    if (!written || !range || !roundtrip::rangeHolds(*range, *written)) std::abort();
    if (range->rows != written->rows || range->columns != written->columns) std::abort();
    if (!keepsEveryField(readCsv(testkit::fileText("in.csv")), *range)) std::abort();
    testkit::writeFile("out.csv", worksheet::csvText(*range));
    const std::optional<RangeContent> back = readCsvRange("out.csv", FirstCsvRow::Keep, err);
    if (!back || !roundtrip::sameCells(*back, *written)) std::abort();
    return 0;
}
