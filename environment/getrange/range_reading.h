// GETRANGE's work: one named range of a 1-2-3 or Symphony worksheet (WKS, WK1, WRK, WR1) as
// range-data text: "rows,columns", then one line per row, numbers in the shortest written form,
// labels in double quotes without their alignment prefix, empty cells empty, NA and ERR as such.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace environment {

// The file itself when it exists, else the one file of the folder whose name differs only in
// case; nullopt when there is none or more than one, or when it is no regular file.
std::optional<std::string> findFileIgnoringCase(const std::string& path);

// The range-data text of the range named rangeName (case ignored) of the worksheet at path, whose
// kind comes from sourceName's extension; nullopt after a message on err when the file can't be
// read, is not a worksheet of its kind, is password-protected, or has no such range.
std::optional<std::string> readRangeAsText(const std::string& path, const std::string& sourceName,
                                           std::string_view rangeName, std::ostream& err);

// The whole program: arguments WORKSHEET RANGE BASE; writes BASE.tva (".tva" added when BASE has
// no extension) and returns 0, or returns 1 after its message, leaving no BASE.tva behind.
int runGetrange(int argc, const char* const* argv, std::ostream& err);

}  // namespace environment
