/*
 * Completes file names given without an extension; "RUN.1" counts as having one, so
 * networkFileName leaves it alone and worksheetFor looks for just that file.
 */
#include "command_line/file_words.h"

#include "worksheet/range_reading.h"

#include <filesystem>

namespace command_line {
namespace {

// The order decides which file wins when several share a name.
constexpr const char* kWorksheetExtensions[] = {".WKS", ".WK1", ".WRK", ".WR1"};

bool hasExtension(const std::string& name) { return std::filesystem::path(name).has_extension(); }

}  // namespace

std::string networkFileName(const std::string& word) {
    return hasExtension(word) ? word : word + ".NET";
}

std::optional<std::string> worksheetFor(const std::string& name) {
    if (hasExtension(name)) return worksheet::findFileIgnoringCase(name);
    for (const char* extension : kWorksheetExtensions)
        if (std::optional<std::string> found = worksheet::findFileIgnoringCase(name + extension))
            return found;
    return std::nullopt;
}

}  // namespace command_line
