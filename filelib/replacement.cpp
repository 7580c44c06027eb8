#include "filelib/replacement.h"

#include "filelib/destination.h"
#include "filelib/named_temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>

namespace filelib {

namespace {

Outcome failed(Replacement& replacement) {
    abandonReplacement(replacement);
    return Outcome::Failed;
}

// An unnamed file in folder, or -1 where the file system (or the system) has none.
int openUnnamed(const std::string& folder) {
#ifdef O_TMPFILE
    // The last step names the file through its descriptor's entry in /proc.
    if (::access("/proc/self/fd", X_OK) != 0) return -1;
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
    (void)folder;
    return -1;
#endif
}

// Frees the room set aside beyond the file's end (a truncation to the length it has).
bool giveBackUnusedRoom(const Replacement& replacement) {
    if (replacement.reservedBytes == 0) return true;
    struct stat info;
    if (::fstat(replacement.fd, &info) != 0) return false;
    auto written = static_cast<std::uint64_t>(info.st_size);
    return written >= replacement.reservedBytes || ::ftruncate(replacement.fd, info.st_size) == 0;
}

// Makes the new name last; a folder that can't be synced (some file systems refuse) still has
// it on a running system.
void syncFolder(const std::string& folder) {
    int saved = errno;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    errno = saved;
}

// Puts the synced unnamed file under the destination's name.
bool nameUnnamed(Replacement& replacement, bool replace) {
    if (!replace) {
        std::string self = "/proc/self/fd/" + std::to_string(replacement.fd);
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, replacement.destination.c_str(),
                        AT_SYMLINK_FOLLOW) == 0;
    }
    // rename() alone replaces a name: the file gets a temporary one first.
    return nameUnnamedTemporary(replacement.fd, replacement.destination,
                                replacement.temporaryPath) &&
           moveTemporary(replacement.temporaryPath, replacement.destination, true);
}

}  // namespace

Outcome beginReplacement(Replacement& replacement, const std::string& path, bool replace,
                         Temporary temporary) {
    replacement = Replacement{};
    if (!followLinks(path, replacement.destination)) return Outcome::Failed;
    mode_t permissions = 0;
    Standing standing = standingAt(replacement.destination, permissions);
    if (standing == Standing::Unknown) return Outcome::Failed;
    if (standing != Standing::Nothing && !replace) return Outcome::Exists;
    if (standing == Standing::Other) return Outcome::NotAFile;
    // A file its owner keeps from being written is not replaced behind their back.
    if (standing == Standing::RegularFile && ::access(replacement.destination.c_str(), W_OK) != 0) {
        return Outcome::Failed;
    }

    std::string folder = folderOf(replacement.destination);
    removeStaleTemporaries(folder);
    if (temporary == Temporary::Unnamed) replacement.fd = openUnnamed(folder);
    if (replacement.fd < 0) {
        replacement.fd = createNamedTemporary(replacement.destination, replacement.temporaryPath);
        if (replacement.fd < 0) return Outcome::Failed;
    }
    // The new file is made with the permissions the umask allows; one that replaces a file keeps
    // that file's.
    if (standing == Standing::RegularFile && ::fchmod(replacement.fd, permissions) != 0) {
        return failed(replacement);
    }
    return Outcome::Done;
}

bool writeReplacement(Replacement& replacement, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(replacement.fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void reserveReplacementRoom(Replacement& replacement, std::uint64_t bytes) {
#ifdef FALLOC_FL_KEEP_SIZE
    if (replacement.fd < 0 || bytes == 0 || bytes > std::uint64_t{INT64_MAX}) return;
    // The file's length stays what is written: an estimate too large leaves no tail of zeros.
    if (::fallocate(replacement.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) {
        replacement.reservedBytes = bytes;
    }
#else
    (void)replacement;
    (void)bytes;
#endif
}

Outcome commitReplacement(Replacement& replacement, bool replace) {
    if (replacement.fd < 0) {
        errno = EBADF;
        return Outcome::Failed;
    }
    if (!giveBackUnusedRoom(replacement) || ::fsync(replacement.fd) != 0) {
        return failed(replacement);
    }
    bool named = replacement.temporaryPath.empty()
                     ? nameUnnamed(replacement, replace)
                     : moveTemporary(replacement.temporaryPath, replacement.destination, replace);
    if (!named) {
        Outcome outcome = !replace && errno == EEXIST ? Outcome::Exists : Outcome::Failed;
        failed(replacement);
        return outcome;
    }
    ::close(replacement.fd);
    replacement.fd = -1;
    syncFolder(folderOf(replacement.destination));
    return Outcome::Done;
}

void abandonReplacement(Replacement& replacement) {
    if (replacement.fd >= 0) ::close(replacement.fd);
    replacement.fd = -1;
    removeTemporary(replacement.temporaryPath);
}

std::string replacedPath(const std::string& path) {
    std::string target;
    return followLinks(path, target) ? target : path;
}

Outcome renameOver(const std::string& staged, const std::string& path) {
    std::string target;
    if (!followLinks(path, target)) return Outcome::Failed;
    mode_t permissions = 0;
    Standing standing = standingAt(target, permissions);
    if (standing == Standing::Other) return Outcome::NotAFile;
    if (standing == Standing::Unknown || ::rename(staged.c_str(), target.c_str()) != 0) {
        return Outcome::Failed;
    }
    syncFolder(folderOf(target));
    return Outcome::Done;
}

Outcome replaceFile(const std::string& path, std::string_view contents, bool replace) {
    Replacement replacement;
    Outcome begun = beginReplacement(replacement, path, replace);
    if (begun != Outcome::Done) return begun;
    if (!writeReplacement(replacement, contents.data(), contents.size())) {
        return failed(replacement);
    }
    return commitReplacement(replacement, replace);
}

}  // namespace filelib
