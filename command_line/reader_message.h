// What a reader said (getrange's, PUTRANGE's, run or used in-process), as one line of another
// program's message.
#pragma once

#include <string>

namespace command_line {

// What a program printed, as one line: line ends and runs of blanks become one blank.
std::string asOneLine(const std::string& printed);

// asOneLine of `said` without the reader's own "getrange: " or "Error: " before it, led by
// "FILE: " unless it starts with the file's name already.
std::string readerMessage(const std::string& file, const std::string& said);

}  // namespace command_line
