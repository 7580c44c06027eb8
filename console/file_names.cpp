#include "console/file_names.h"

#include <filesystem>
#include <strings.h>
#include <vector>

namespace console {
namespace {

namespace fs = std::filesystem;

// The entries of the name's folder that match its last part with case ignored.
std::vector<fs::path> matchesIgnoringCase(const fs::path& name) {
    std::vector<fs::path> matches;
    const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
    const std::string base = name.filename().string();
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (::strcasecmp(entry->path().filename().c_str(), base.c_str()) == 0)
            matches.push_back(name.has_parent_path() ? folder / entry->path().filename() : entry->path().filename());
    }
    return matches;
}

}  // namespace

std::string resolveFileName(const std::string& name) {
    std::error_code error;
    if (name.empty() || fs::exists(name, error)) return name;
    std::vector<fs::path> matches = matchesIgnoringCase(name);
    return matches.size() == 1 ? matches.front().string() : name;
}

void removeFileIgnoringCase(const std::string& name) {
    std::error_code error;
    for (const fs::path& match : matchesIgnoringCase(name))
        if (!fs::is_directory(match, error)) fs::remove(match, error);
}

}  // namespace console
