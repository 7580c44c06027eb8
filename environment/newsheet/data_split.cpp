/*
 * Turns one CSV file into the named ranges for training and testing a network. splitDataSet drives
 * the steps in a fixed order: it reads the file, lays its cells out as a grid, finds the class
 * column, turns each row into a flat list of numbers and hands the shuffled records out to the
 * ranges. A step that fails writes its message to err and returns nullopt, and the driver stops
 * there. Outputs stand after the inputs in every record, so one index, the number of inputs, is
 * enough to cut a record in two.
 */
#include "environment/newsheet/data_split.h"

#include "environment/newsheet/row_shuffle.h"
#include "worksheet/csv_number.h"

#include <strings.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

namespace environment {
namespace {

// The file's cells in rows and columns, an empty cell as nullptr; and the line each row began
// on, for messages.
struct CellGrid {
    // The pointers lead into the cells of the RangeContent given to gridOf, which must outlive the
    // grid and keep its cells unmoved.
    std::vector<std::vector<const worksheet::RangeCell*>> rows;
    // Stays empty unless a heading row was found; a column without a label then holds "".
    std::vector<std::string> heading;  // with --header: the first row's labels by column
    unsigned firstLine = 1;            // the file's line of rows[0]
};

// Cells come as a list with their own row and column, so a place that no cell names keeps the
// nullptr it starts with.
CellGrid gridOf(const RangeContent& content) {
    CellGrid grid;
    grid.rows.assign(content.rows,
                     std::vector<const worksheet::RangeCell*>(content.columns, nullptr));
    for (const worksheet::RangeCell& cell : content.cells) grid.rows[cell.row][cell.column] = &cell;
    return grid;
}

// A row without a single filled cell gives false, so an empty first row is not taken for a
// heading. Labels with gaps between them still count; one number among them does not.
bool onlyLabels(const std::vector<const worksheet::RangeCell*>& row) {
    bool any = false;
    for (const worksheet::RangeCell* cell : row) {
        if (cell != nullptr && !cell->isLabel) return false;
        any = any || cell != nullptr;
    }
    return any;
}

// A cell's place in the file, as "FILE:LINE:COLUMN" (counting records as lines).
std::string placeOf(const SplitRequest& request, const CellGrid& grid, std::size_t row,
                    std::size_t column) {
    return request.csvPath + ":" + std::to_string(grid.firstLine + row) + ":" +
           std::to_string(column + 1);
}

// The 0-based column the request's class column names; nullopt after a message.
std::optional<std::size_t> classColumnOf(const SplitRequest& request, const CellGrid& grid,
                                         std::size_t columns, std::ostream& err) {
    // A word that is a whole number is tried as a position first, so "3" means index 2 even if
    // some column is headed 3. A word such as "2nd" leaves characters unread and goes on to the
    // headings.
    const std::string& word = request.classColumn;
    std::size_t number = 0;
    const auto read = std::from_chars(word.data(), word.data() + word.size(), number);
    if (read.ec == std::errc() && read.ptr == word.data() + word.size()) {
        if (number >= 1 && number <= columns) return number - 1;
        err << "newsheet: " << request.csvPath << " has " << columns << " columns; --classes "
            << word << " is none of them\n";
        return std::nullopt;
    }
    // Case is ignored, and of two columns with the same heading the first is taken.
    for (std::size_t c = 0; c < grid.heading.size(); ++c)
        if (::strcasecmp(grid.heading[c].c_str(), word.c_str()) == 0) return c;
    err << "newsheet: " << request.csvPath << ": no column is headed " << word
        << (grid.heading.empty() ? " (give --header to read the first row as headings)" : "")
        << "\n";
    return std::nullopt;
}

// A record: its inputs, then its outputs.
struct Record {
    std::vector<double> fields;
};

// A number is named by its value, not its spelling in the file, so 1 and 1.0 fall into one class.
std::string classNameOf(const worksheet::RangeCell& cell) {
    if (cell.isLabel) return cell.label;
    char text[worksheet::kCsvNumberRoom];
    return std::string(text, worksheet::writeCsvNumber(text, cell.number));
}

// Each record's class, as its index in classes, which gathers the names as they first appear;
// nullopt after a message.
std::optional<std::vector<std::size_t>> classIndexesOf(const SplitRequest& request,
                                                       const CellGrid& grid, std::size_t column,
                                                       std::vector<std::string>& classes,
                                                       std::ostream& err) {
    std::vector<std::size_t> classOf(grid.rows.size());
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        const worksheet::RangeCell* cell = grid.rows[r][column];
        if (cell == nullptr) {
            err << "newsheet: " << placeOf(request, grid, r, column) << ": no class named\n";
            return std::nullopt;
        }
        // The index is taken before push_back, which invalidates known: for a new name, find gives
        // end(), whose distance is just the place the name is about to get. Names b, a, b give the
        // indexes 0, 1, 0. The comparison is exact, so Yes and yes are two classes.
        const std::string name = classNameOf(*cell);
        const auto known = std::find(classes.begin(), classes.end(), name);
        classOf[r] = static_cast<std::size_t>(known - classes.begin());
        if (known == classes.end()) classes.push_back(name);
    }
    if (classes.size() < 2) {
        err << "newsheet: " << request.csvPath << ": column " << column + 1
            << " names one class only; a network learns to tell two or more apart\n";
        return std::nullopt;
    }
    return classOf;
}

// Appends the numbers of row r's columns but the class column to record; false after a message
// naming the first cell that holds none.
bool takeNumbers(const SplitRequest& request, const CellGrid& grid, std::size_t r,
                 std::optional<std::size_t> classColumn, Record& record, std::ostream& err) {
    const std::vector<const worksheet::RangeCell*>& row = grid.rows[r];
    // Serves only the wording of the message. With a class column outputs is 0, so every other
    // column is called an input.
    const std::size_t firstOutput = row.size() - request.outputs;
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (classColumn && c == *classColumn) continue;
        const worksheet::RangeCell* cell = row[c];
        if (cell == nullptr || cell->isLabel || !std::isfinite(cell->number)) {
            err << "newsheet: " << placeOf(request, grid, r, c) << ": "
                << (cell == nullptr ? "an empty cell"
                    : cell->isLabel ? "the label " + cell->label
                                    : std::string("NA or ERR"))
                << " where " << (c >= firstOutput ? "an output" : "an input")
                << " number belongs\n";
            return false;
        }
        // Values keep the file's column order, which is what puts the last columns, the outputs,
        // behind the inputs.
        record.fields.push_back(cell->number);
    }
    return true;
}

// The records with a column of class names as one 0/1 output per class; nullopt after a message.
std::optional<std::vector<Record>> recordsOf(const SplitRequest& request, const CellGrid& grid,
                                             std::size_t columns,
                                             std::optional<std::size_t> classColumn,
                                             std::vector<std::string>& classes, std::ostream& err) {
    // Starts as an empty list rather than nullopt, so that without a class column the test below
    // does not mistake it for a failure. It is not indexed then, as classes is empty too.
    std::optional<std::vector<std::size_t>> classOf = std::vector<std::size_t>{};
    if (classColumn) classOf = classIndexesOf(request, grid, *classColumn, classes, err);
    if (!classOf) return std::nullopt;
    // The class column gives way to one column per class: 5 columns with 3 classes make 5 - 1 + 3
    // = 7 fields.
    const std::size_t fields = columns - (classColumn ? 1 : 0) + classes.size();
    if (fields > kMostColumns) {
        err << "newsheet: " << request.csvPath << ": " << fields << " inputs and outputs; "
            << "TRAINDATA has room for " << kMostColumns << "\n";
        return std::nullopt;
    }
    std::vector<Record> records(grid.rows.size());
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        if (!takeNumbers(request, grid, r, classColumn, records[r], err)) return std::nullopt;
        // Class 1 of 3 appends 0, 1, 0. These go behind the inputs wherever the class column stood
        // in the file.
        for (std::size_t k = 0; k < classes.size(); ++k)
            records[r].fields.push_back(k == (*classOf)[r] ? 1.0 : 0.0);
    }
    return records;
}

// The fields first .. end of the records as a range, empty unless filled.
RangeContent rangeOf(const std::vector<const Record*>& records, std::size_t first, std::size_t end,
                     bool filled) {
    RangeContent range{
        static_cast<std::uint16_t>(records.size()), static_cast<std::uint16_t>(end - first), {}};
    // When filled is false no cell is added, but the range keeps its rows and columns; RESULTS
    // gets its size this way.
    for (std::size_t r = 0; r < records.size() && filled; ++r)
        for (std::size_t f = first; f < end; ++f)
            range.cells.push_back({static_cast<std::uint16_t>(r),
                                   static_cast<std::uint16_t>(f - first),
                                   false,
                                   records[r]->fields[f],
                                   {}});
    return range;
}

// Column k here names output column k of the class fields that recordsOf appends.
RangeContent classRange(const std::vector<std::string>& classes) {
    RangeContent range{1, static_cast<std::uint16_t>(classes.size()), {}};
    for (std::size_t k = 0; k < classes.size(); ++k)
        range.cells.push_back({0, static_cast<std::uint16_t>(k), true, 0.0, classes[k]});
    return range;
}

// The records of the file without its heading, which --header reads for the class column's name;
// nullopt after a message when they are too few or too narrow for the request.
std::optional<CellGrid> recordGridOf(const SplitRequest& request, const RangeContent& content,
                                     std::ostream& err) {
    CellGrid grid = gridOf(content);
    // With a number in the first row, the row stays a record and line counting still begins at 1.
    if (request.header && onlyLabels(grid.rows[0])) {
        for (const worksheet::RangeCell* cell : grid.rows[0])
            grid.heading.push_back(cell != nullptr ? cell->label : "");
        grid.rows.erase(grid.rows.begin());
        grid.firstLine = 2;
    }
    const std::size_t columns = content.columns;
    // A class column counts as one here, however many outputs its classes make later.
    const std::size_t outputColumns = request.classColumn.empty() ? request.outputs : 1;
    if (columns <= outputColumns) {
        err << "newsheet: " << request.csvPath << " has " << columns << " column"
            << (columns == 1 ? "" : "s") << "; it needs inputs besides "
            << (request.classColumn.empty() ? "the outputs" : "the class column") << "\n";
        return std::nullopt;
    }
    const std::size_t records = grid.rows.size();
    // Two records are the least a split can share out, and splitRanges relies on it: its upper
    // bound, records - 1, must not fall below 1.
    if (records < (request.testShare > 0.0 ? 2u : 1u)) {
        err << "newsheet: " << request.csvPath << " holds " << records
            << " record(s); a split needs a record to train and one to test\n";
        return std::nullopt;
    }
    return grid;
}

// TRAINDATA, TESTDATA, RESULTS and ANSWERS of the records shuffled by the seed: the first share
// of them are tested, the rest train; without a share all of them do both.
std::vector<NamedContent> splitRanges(const SplitRequest& request, const std::vector<Record>& table,
                                      std::size_t inputs) {
    const std::size_t records = table.size();
    const std::vector<std::size_t> order = shuffledOrder(records, request.seed);
    const bool split = request.testShare > 0.0;
    // Rounded to the nearest count, then held so that both sides get a record: 10 records at 1/3
    // give 3 to test and 7 to train, 4 at 0.1 round to 0 but test 1, and 3 at 0.9 round to 3 but
    // test 2.
    const std::size_t testCount =
        split ? std::clamp<std::size_t>(
                    static_cast<std::size_t>(std::llround(double(records) * request.testShare)), 1,
                    records - 1)
              : records;
    // Pointers into table spare copying the records; rangeOf copies the numbers out before this
    // function returns.
    std::vector<const Record*> training, test;
    for (std::size_t k = 0; k < records; ++k) {
        const Record* record = &table[order[k]];
        if (k < testCount) test.push_back(record);
        // Without a split testCount equals records, so each record passes both tests and lands in
        // both lists.
        if (k >= testCount || !split) training.push_back(record);
    }
    const std::size_t fields = table.front().fields.size();
    // The last three ranges are cut from the same list, so row r of each belongs to the same test
    // record.
    return {{"TRAINDATA", rangeOf(training, 0, fields, true)},
            {"TESTDATA", rangeOf(test, 0, inputs, true)},
            {"RESULTS", rangeOf(test, inputs, fields, false)},
            {"ANSWERS", rangeOf(test, inputs, fields, true)}};
}

}  // namespace

std::optional<double> testShareOf(const std::string& text) {
    const std::size_t slash = text.find('/');
    double share = 0.0;
    // The number must take up the whole text, so "0.25x" is refused, and so is "1/3/4", whose part
    // after the first slash is "3/4".
    const auto whole = [](std::string_view digits, double& value) {
        const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return !digits.empty() && read.ec == std::errc() &&
               read.ptr == digits.data() + digits.size();
    };
    if (slash == std::string::npos) {
        if (!whole(text, share)) return std::nullopt;
    } else {
        double over = 0.0, under = 0.0;
        if (!whole(std::string_view(text).substr(0, slash), over) ||
            !whole(std::string_view(text).substr(slash + 1), under) || under == 0.0)
            return std::nullopt;
        share = over / under;
    }
    // Written as a negated range check so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(share > 0.0 && share < 1.0)) return std::nullopt;
    return share;
}

std::optional<std::vector<NamedContent>> splitDataSet(const SplitRequest& request,
                                                      std::ostream& err) {
    // With a header the first row has to come through, since recordGridOf takes the labels from
    // it.
    const std::optional<RangeContent> content = readCsvRange(
        request.csvPath, request.header ? FirstCsvRow::Keep : FirstCsvRow::RefuseHeading, err);
    if (!content) return std::nullopt;
    const std::optional<CellGrid> grid = recordGridOf(request, *content, err);
    if (!grid) return std::nullopt;
    const std::size_t columns = content->columns;
    std::optional<std::size_t> classColumn;
    if (!request.classColumn.empty()) {
        classColumn = classColumnOf(request, *grid, columns, err);
        if (!classColumn) return std::nullopt;
    }
    std::vector<std::string> classes;
    const std::optional<std::vector<Record>> table =
        recordsOf(request, *grid, columns, classColumn, classes, err);
    if (!table) return std::nullopt;
    // For 5 columns with 2 outputs this is 3; with a class column it is 4. recordGridOf has
    // already made sure that at least one input is left, so the subtraction cannot wrap.
    const std::size_t inputs = columns - (classColumn ? 1 : request.outputs);
    std::vector<NamedContent> ranges = splitRanges(request, *table, inputs);
    if (classColumn) ranges.push_back({"CLASSES", classRange(classes)});
    return ranges;
}

}  // namespace environment
