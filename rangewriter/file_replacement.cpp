#include "rangewriter/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace rangewriter {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary files open now, for the signal handler; changed only while the signals are held.
struct OpenTemporary {
    volatile std::sig_atomic_t used = 0;
    char path[PATH_MAX] = {};
};
OpenTemporary openTemporaries[4];

// Holds back the ending signals for its lifetime, so the handler never sees a temporary file
// created but not yet listed, or renamed but still listed.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : kEndingSignals) sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~EndingSignalsHeld() {
        int saved = errno;
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
        errno = saved;
    }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t before_;
};

void listTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return;
    for (OpenTemporary& slot : openTemporaries) {
        if (slot.used) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used = 1;
        return;
    }
}

void unlistTemporary(const std::string& path) {
    for (OpenTemporary& slot : openTemporaries) {
        if (slot.used && path == slot.path) slot.used = 0;
    }
}

extern "C" void removeTemporariesAndEnd(int signal) {
    for (OpenTemporary& slot : openTemporaries) {
        if (slot.used) ::unlink(slot.path);
    }
    // The handler was installed to reset itself: this ends the program by the default action.
    ::raise(signal);
}

// The file a link names, so that a replacement changes the file and keeps the link; the path
// itself otherwise (a dangling link is replaced by the file).
std::string finalPathOf(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool renameWithoutReplacing(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a second name that can't clash, then the first one goes.
    if (::link(from, to) != 0) return false;
    ::unlink(from);
    return true;
}

void removeTemporary(FileReplacement& file) {
    EndingSignalsHeld held;
    int saved = errno;
    ::unlink(file.temporaryPath.c_str());
    unlistTemporary(file.temporaryPath);
    file.temporaryPath.clear();
    errno = saved;
}

// Frees the room set aside beyond the file's end (a truncation to the length it has).
bool giveBackUnusedRoom(const FileReplacement& file, const ByteWriter& writer) {
    struct stat info;
    if (::fstat(writer.fd.get(), &info) != 0) return false;
    auto written = static_cast<std::uint64_t>(info.st_size);
    return written >= file.reservedBytes || ::ftruncate(writer.fd.get(), info.st_size) == 0;
}

}  // namespace

bool beginReplacement(FileReplacement& file, ByteWriter& writer, const std::string& path) {
    file.finalPath = finalPathOf(path);
    file.reservedBytes = 0;
    struct stat info;
    bool replacesFile = ::stat(file.finalPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    mode_t mode = replacesFile ? (info.st_mode & 0777) : newFileMode();

    std::string temporary = file.finalPath + ".XXXXXX";
    OwnedDescriptor fd;
    {
        EndingSignalsHeld held;
        fd = OwnedDescriptor(::mkostemp(temporary.data(), O_CLOEXEC));
        if (!fd.isOpen()) return false;
        listTemporary(temporary);
    }
    file.temporaryPath = temporary;
    ::fchmod(fd.get(), mode);
    attachWriter(writer, std::move(fd));
    return true;
}

void reserveReplacementRoom(FileReplacement& file, const ByteWriter& writer, std::uint64_t bytes) {
    if (!writer.fd.isOpen() || bytes == 0 || bytes > std::uint64_t{INT64_MAX}) return;
    // The file's length stays what is written: an estimate too large leaves no tail of zeros.
    if (::fallocate(writer.fd.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) {
        file.reservedBytes = bytes;
    }
}

bool commitReplacement(FileReplacement& file, ByteWriter& writer, bool replace) {
    bool stored =
        flushWriter(writer) && (file.reservedBytes == 0 || giveBackUnusedRoom(file, writer));
    if (!closeWriter(writer) || !stored) {
        if (errno == 0) errno = EIO;
        removeTemporary(file);
        return false;
    }
    EndingSignalsHeld held;
    const char* from = file.temporaryPath.c_str();
    const char* to = file.finalPath.c_str();
    bool renamed = replace ? ::rename(from, to) == 0 : renameWithoutReplacing(from, to);
    if (!renamed) {
        removeTemporary(file);
        return false;
    }
    unlistTemporary(file.temporaryPath);
    file.temporaryPath.clear();
    return true;
}

void abandonReplacement(FileReplacement& file, ByteWriter& writer) {
    closeWriter(writer);
    if (!file.temporaryPath.empty()) removeTemporary(file);
}

void removeTemporaryFilesOnSignals() {
    for (int signal : kEndingSignals) {
        struct sigaction before;
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = removeTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace rangewriter
