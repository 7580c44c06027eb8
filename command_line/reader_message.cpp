/*
 * Flattens a reader's output to one line, then swaps its own prefix for the file's name.
 */
#include "command_line/reader_message.h"

#include <string_view>

namespace command_line {

std::string asOneLine(const std::string& printed) {
    std::string line;
    for (char c : printed) {
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (!blank)
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    if (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::string readerMessage(const std::string& file, const std::string& said) {
    std::string line = asOneLine(said);
    // Tried in this order, so "getrange: Error: x" loses both.
    for (std::string_view prefix : {"getrange: ", "Error: "})
        if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
    return line.rfind(file, 0) == 0 ? line : file + ": " + line;
}

}  // namespace command_line
