// A worksheet of another program written again in the form PUTRANGE accepts, with its names
// edited: BOF; an 8-byte RANGE of its dimensions (widened to the names set); for WK1 and WR1 its
// CPI when that followed RANGE whole, else one built from the cells; then every other record as
// it stands, in order, the names set or removed within the one run a range is looked up by (or a
// run begun before the first cell, else before EOF); then whatever followed EOF.
#pragma once

#include "worksheet/byte_stream.h"
#include "worksheet/name_edits.h"
#include "worksheet/sheet_file.h"

#include <string>
#include <vector>

namespace worksheet {

// What the written worksheet changes beyond the names, one line each ("RANGE record of 16 bytes
// written as 8", "CPI record built"); none for a worksheet PUTRANGE takes as it is.
std::vector<std::string> normalisationsOf(const SheetFile& sheet);

// The first removal whose name the worksheet lacks (names compared in upper case), or nullptr.
const NameEdit* missingName(const SheetFile& sheet, const std::vector<NameEdit>& edits);

// Appends the worksheet with the edits to out (a name set twice in the file is kept once, at its
// first place); returns false once the writer has failed.
bool writeNamedSheet(const SheetFile& sheet, const std::vector<NameEdit>& edits, ByteWriter& out);

}  // namespace worksheet
