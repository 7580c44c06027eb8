// The files a command line names, found as the full-screen programs find them: in any case, a
// network file with or without its ".NET", a worksheet with or without its extension.
#pragma once

#include <optional>
#include <string>

namespace command_line {

// The name with ".NET" added when it has no extension.
std::string networkFileName(const std::string& word);

// The worksheet a name stands for: the file itself when it has an extension and exists, else the
// first of NAME.WKS, .WK1, .WRK and .WR1 that exists (in any case); nullopt when none does.
std::optional<std::string> worksheetFor(const std::string& name);

}  // namespace command_line
