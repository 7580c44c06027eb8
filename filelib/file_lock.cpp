#include "filelib/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <thread>

namespace filelib {

namespace {

constexpr std::chrono::milliseconds kRetryEvery{20};

long long modifiedNsOf(const struct stat& info) {
    return static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether flock failed because the file system keeps no locks, rather than because one is held.
bool noLocksHere(int error) {
    // EBADF: a network file system that locks only files open for writing.
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL ||
           error == EBADF;
}

}  // namespace

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept { *this = std::move(other); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this == &other) return *this;
    release();
    fd_ = other.fd_;
    kernelLock_ = other.kernelLock_;
    path_ = std::move(other.path_);
    device_ = other.device_;
    inode_ = other.inode_;
    size_ = other.size_;
    modifiedNs_ = other.modifiedNs_;
    other.fd_ = -1;
    return *this;
}

void FileLock::release() {
    // Closing the only descriptor of the open file lets go of its lock.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FileLock::unchanged() const {
    if (kernelLock_ || path_.empty()) return true;
    struct stat now;
    return ::stat(path_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_ &&
           now.st_size == size_ && modifiedNsOf(now) == modifiedNs_;
}

LockOutcome lockFile(FileLock& lock, const std::string& path, bool create,
                     std::chrono::milliseconds wait) {
    lock = FileLock{};
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    for (;;) {
        struct stat standing;
        if (::stat(path.c_str(), &standing) == 0 && !S_ISREG(standing.st_mode)) {
            return LockOutcome::NotAFile;
        }
        // Non-blocking, so that a FIFO put in the file's place meanwhile can't hold the open.
        const int fd =
            ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
        if (fd < 0) return LockOutcome::Failed;
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return LockOutcome::Failed;
        }
        lock.fd_ = fd;
        lock.path_ = path;
        lock.device_ = opened.st_dev;
        lock.inode_ = opened.st_ino;
        lock.size_ = opened.st_size;
        lock.modifiedNs_ = modifiedNsOf(opened);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (noLocksHere(error)) return LockOutcome::Held;
            lock.release();
            if (error != EWOULDBLOCK && error != EINTR) {
                errno = error;
                return LockOutcome::Failed;
            }
            if (std::chrono::steady_clock::now() >= giveUp) return LockOutcome::HeldElsewhere;
            std::this_thread::sleep_for(kRetryEvery);
            continue;
        }
        // The holder this one waited for may have put a new file under the name: that is the
        // one to hold.
        struct stat named;
        if (::stat(path.c_str(), &named) == 0 && sameFile(named, opened)) {
            lock.kernelLock_ = true;
            return LockOutcome::Held;
        }
        lock.release();
    }
}

}  // namespace filelib
