/*
 * Finds files whose names may differ in case from those on disk, and opens regular files without
 * waiting. An exact name is tried first; only when it does not exist is its folder searched, and a
 * match counts only if it is the sole one. Resolving a name builds on that lookup, while removal
 * uses the folder search directly and so takes in every match.
 */
#include "console/file_names.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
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
    // The error_code forms keep a missing or unreadable folder from throwing; the loop then ends
    // with the matches found so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (::strcasecmp(entry->path().filename().c_str(), base.c_str()) == 0)
            matches.push_back(name.has_parent_path() ? folder / entry->path().filename()
                                                     : entry->path().filename());
    }
    return matches;
}

}  // namespace

FileLookup locateFile(const std::string& name, std::string& found) {
    std::error_code error;
    if (!name.empty() && fs::exists(name, error)) {
        found = name;
        return FileLookup::Found;
    }
    std::vector<fs::path> matches = matchesIgnoringCase(name);
    if (matches.size() == 1) {
        found = matches.front().string();
        return FileLookup::Found;
    }
    found.clear();
    return matches.empty() ? FileLookup::Missing : FileLookup::Ambiguous;
}

std::string resolveFileName(const std::string& name) {
    std::string found;
    return locateFile(name, found) == FileLookup::Found ? found : name;
}

void removeFileIgnoringCase(const std::string& name) {
    std::error_code error;
    for (const fs::path& match : matchesIgnoringCase(name))
        if (!fs::is_directory(match, error)) fs::remove(match, error);
}

int openRegularFile(const std::string& path, int flags, unsigned mode) {
    int descriptor =
        ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    if (descriptor < 0) return -1;
    struct stat info;
    // The test is made on the descriptor, so it describes the very file that was opened.
    // O_NONBLOCK served only the open and is taken off again here.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        // Set after close, which may change errno itself.
        errno = EINVAL;
        return -1;
    }
    return descriptor;
}

}  // namespace console
