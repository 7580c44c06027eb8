// Readers of worksheets that nobody here wrote, as test oracles: gnumeric's ssconvert (exact values
// and positions from its XML) and libwps's wks2csv. Both run in a scratch folder with a time limit;
// a test that needs one skips where it is not installed (haveTool).
#pragma once

#include <map>
#include <string>
#include <utility>

namespace testkit {

using Position = std::pair<int, int>;  // row, column, from 0
using CellMap = std::map<Position, std::string>;

// Every cell of gnumeric's XML: its attributes after Col and its content.
CellMap cellsFromGnumeric(const std::string& xml);
// The cells of wks2csv's output (its made-up header line dropped), empty fields left out.
CellMap cellsFromCsv(const std::string& csv);
// The worksheet at path as ssconvert reads it, working in folder dir; a test fails where ssconvert
// finds a record of the wrong length.
CellMap readWithSsconvert(const std::string& dir, const std::string& path);
// The worksheet at path as wks2csv reads it, working in folder dir.
CellMap readWithWks2csv(const std::string& dir, const std::string& path);
// The cells of after that differ from before, as position -> value ("" for a cell gone).
CellMap changes(const CellMap& before, const CellMap& after);

}  // namespace testkit
