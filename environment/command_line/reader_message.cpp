/*
 * Reduces what a reader printed to its first line, led by the file's name, so that a caller can
 * show it whole.
 */
#include "environment/command_line/reader_message.h"

#include <string_view>

namespace environment {

std::string readerMessage(const std::string& file, const std::string& said) {
    std::string line = said.substr(0, said.find('\n'));
    for (std::string_view prefix : {"getrange: ", "Error: "})
        if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
    return line.rfind(file, 0) == 0 ? line : file + ": " + line;
}

}  // namespace environment
