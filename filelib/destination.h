// Where a replacement's contents go and what stands there now.
#pragma once

#include <sys/types.h>
#include <string>

namespace filelib {

// The folder a path's file stands in ("." for a bare name) and the file's name within it.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

// The path with every symlink at its end followed to the file it names (which need not exist);
// false, with errno set, when a link can't be read or the links go round (ELOOP).
bool followLinks(const std::string& path, std::string& target);

// What stands at a followed path.
enum class Standing {
    Nothing,  // no file of that name (its folder may be missing too)
    RegularFile,
    Other,    // a folder, a FIFO, a device or a socket
    Unknown,  // it can't be looked at (errno tells why)
};
// What stands at path; for a regular file also its permission bits.
Standing standingAt(const std::string& path, mode_t& permissions);

// What stands at path (followed through symlinks) when it is no regular file, for a message: "a
// folder", "a FIFO", "a device" or "a socket"; "" for a regular file or nothing there.
std::string otherKindAt(const std::string& path);

}  // namespace filelib
