/*
 * Finds files by comparing directory entries with strcasecmp, which a case-sensitive file system
 * does not do itself; a folder that cannot be listed counts as one without matches.
 */
#include "use/pc_file_name.h"

#include <filesystem>
#include <strings.h>
#include <vector>

namespace use {

std::string existingFileName(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path(name);
    if (name.empty() || fs::exists(path, error)) return name;
    fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string base = path.filename().string();
    std::string found;
    int matches = 0;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string candidate = entry->path().filename().string();
        if (::strcasecmp(candidate.c_str(), base.c_str()) == 0) {
            found = candidate;
            ++matches;
        }
    }
    // NET.NET beside Net.net leaves no single answer for net.net, so neither is picked.
    if (matches != 1) return name;
    // A name given without a folder comes back without one: NET.NET, not ./NET.NET.
    return path.has_parent_path() ? (folder / found).string() : found;
}

void removeFileAnyCase(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Matches are collected first, so no entry is removed while the iterator still walks the
    // directory.
    std::vector<fs::path> matches;
    for (fs::directory_iterator entry(".", error), end; !error && entry != end;
         entry.increment(error)) {
        std::string candidate = entry->path().filename().string();
        if (::strcasecmp(candidate.c_str(), name.c_str()) == 0 && !entry->is_directory(error)) {
            matches.push_back(entry->path());
        }
    }
    for (const fs::path& match : matches) fs::remove(match, error);
}

}  // namespace use
