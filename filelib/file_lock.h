// Holding a file for the whole of a read-modify-write, so that two programs never change it at
// once: a kernel lock on the open file (flock), which the kernel drops when its holder ends, even
// killed, so a lock is never left behind.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <string>

namespace filelib {

// How long a program waits for another to let go of a file before it refuses.
inline constexpr std::chrono::milliseconds kLockWait{1000};

enum class LockOutcome {
    Held,           // the file is this program's until the lock is released
    HeldElsewhere,  // another program held it all through the wait
    NotAFile,       // a folder, a FIFO, a device or a socket stands at the path
    Failed,         // the file can't be opened (errno tells why)
};

// A lock on a file, released when it is destroyed or replaced. Where the file system keeps no
// locks it holds the file as it found it (which file, its size and its times) instead.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Whether the file may be replaced: always under a kernel lock (or with no file locked);
    // without one, whether the same file, of the same size and times, still stands at the path.
    [[nodiscard]] bool unchanged() const;

private:
    friend LockOutcome lockFile(FileLock& lock, const std::string& path, bool create,
                                std::chrono::milliseconds wait);
    void release();

    int fd_ = -1;
    bool kernelLock_ = false;
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    off_t size_ = 0;
    long long modifiedNs_ = 0;
};

// Locks the file at path (followed through symlinks; created empty first when create and missing),
// waiting up to wait while another program holds it. Where the file was replaced under its name
// while this one waited, the file now standing there is locked.
LockOutcome lockFile(FileLock& lock, const std::string& path, bool create = false,
                     std::chrono::milliseconds wait = kLockWait);

}  // namespace filelib
