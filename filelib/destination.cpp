/*
 * Takes paths apart as text, follows the symlinks at their end and tells what stands there.
 * followLinks comes before standingAt, which doesn't follow links itself; otherKindAt does.
 */
#include "filelib/destination.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>

namespace filelib {

namespace {

// The most links followed in a row, as the kernel allows.
constexpr int kMostLinks = 40;

}  // namespace

// "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool followLinks(const std::string& path, std::string& target) {
    target = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat info;
        // A missing file counts as success, so a link to a file not yet made gives that file's
        // path.
        if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        char text[PATH_MAX];
        ssize_t length = ::readlink(target.c_str(), text, sizeof text);
        if (length < 0) return false;
        // readlink cuts a long text without an error, so a full buffer is taken as cut.
        if (length == static_cast<ssize_t>(sizeof text)) {
            errno = ENAMETOOLONG;
            return false;
        }
        // With target "a/b", the link "../c" gives "a/../c".
        std::string link(text, static_cast<std::size_t>(length));
        // A relative link is read from the folder the link stands in.
        target = link.front() == '/' || target.find('/') == std::string::npos
                     ? link
                     : folderOf(target) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

Standing standingAt(const std::string& path, mode_t& permissions) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? Standing::Nothing : Standing::Unknown;
    }
    // A symlink counts as Other too, since lstat looks at the link itself.
    if (!S_ISREG(info.st_mode)) return Standing::Other;
    // Leaves out the set-user, set-group and sticky bits.
    permissions = info.st_mode & 0777;
    return Standing::RegularFile;
}

std::string otherKindAt(const std::string& path) {
    struct stat info;
    // A path that can't be looked at also gives "".
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    return "a device";
}

}  // namespace filelib
