// Comma-separated values as spreadsheets export them (RFC 4180): fields separated by ",", records
// by CR LF or LF, a field in double quotes may hold commas, line ends and doubled quotes; an
// optional UTF-8 byte-order mark at the start is skipped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace environment {

// Where a field starts in the text: line and column (bytes) counted from 1.
struct CsvPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

struct CsvField {
    std::string text;  // quotes removed, doubled quotes made single
    CsvPosition at;
    bool quoted = false;  // written in double quotes: text, whatever it reads as
};

// What a table may hold at most; more is a problem, so that memory stays bounded by these.
struct CsvLimits {
    std::size_t rows = 8192;
    std::size_t fields = 256;       // in one record
    std::size_t fieldLength = 240;  // characters of one field
};

struct CsvTable {
    std::vector<std::vector<CsvField>> records;
    std::string problem;  // empty when the whole text was read
    CsvPosition problemAt;
};

// A reading of CSV text a record at a time: the text at hand (all of it, or a window of a file
// that holds at least the next record whole) and the place in it.
struct CsvCursor {
    std::string_view text;
    std::size_t at = 0;
    CsvPosition position;
};

// Reads the record at the cursor into record, and the line end after it; false at a problem (as
// readCsv names them), which problem and problemAt then say, the fields read so far kept.
bool readCsvRecord(CsvCursor& cursor, const CsvLimits& limits, std::vector<CsvField>& record,
                   std::string& problem, CsvPosition& problemAt);

// Whether a record is an empty line: at the text's end, such lines start no rows.
bool isEmptyLine(const std::vector<CsvField>& record);

// The records of text. The line end after the last record is optional and starts no record;
// empty lines at the end are dropped (a line of "" is no empty line), an empty line elsewhere is a
// record of one empty field. On a problem (a quote inside an unquoted field, text after a closing
// quote, a quote never closed, a limit passed) the records read so far are kept and problem says
// what is wrong at problemAt.
CsvTable readCsv(std::string_view text, const CsvLimits& limits = {});

// The most bytes one line of a table within limits can take (every field quoted, each character a
// doubled quote, commas between, CR LF after): a longer line is refused before it is read whole.
std::size_t longestLineBytes(const CsvLimits& limits);

// Skips the UTF-8 byte-order mark at the cursor, if one stands there.
void skipByteOrderMark(CsvCursor& cursor);

// The number a field reads as: an optional sign, digits with at most one ".", at least one digit,
// an optional exponent ("e" or "E", an optional sign, digits); blanks around it are allowed.
// nullopt for anything else and for a number beyond the range of a double.
std::optional<double> csvNumber(std::string_view field);
// Whether csvNumber reads the field as a number, mostly without working its value out.
bool isCsvNumber(std::string_view field);

}  // namespace environment
