#include "filelib/named_temporaries.h"
#include "filelib/destination.h"
#include "filelib/replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace filelib {

namespace {

constexpr const char* kMarker = ".being-written-by-";
// The longest part of the destination's name kept in a temporary name, so that it stays within
// the longest name a folder holds.
constexpr std::size_t kLongestKeptName = 160;
// The longest program name the system keeps for a process (/proc/PID/comm).
constexpr std::size_t kLongestProcessName = 15;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The named temporary files open now, for the signal handler; changed only while the signals are
// held.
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

// A C name is one name in the whole program, whatever namespace it stands in: this one is the
// library's own.
extern "C" void filelibRemoveTemporariesAndEnd(int signal) {
    for (OpenTemporary& slot : openTemporaries) {
        if (slot.used) ::unlink(slot.path);
    }
    // The handler was installed to reset itself: this ends the program by the default action.
    ::raise(signal);
}

std::string programName() {
    std::string name = program_invocation_short_name;
    return name.empty() ? "program" : name;
}

// The program and process a temporary file's name gives; false for any other name.
bool ownerOf(const std::string& name, std::string& program, pid_t& pid) {
    std::size_t marker = name.find(kMarker);
    std::size_t dash = name.find_last_of('-');
    if (name.front() != '.' || marker == std::string::npos || dash == std::string::npos) {
        return false;
    }
    std::size_t programStart = marker + std::strlen(kMarker);
    std::string digits = name.substr(dash + 1);
    if (dash <= programStart || digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    program = name.substr(programStart, dash - programStart);
    pid = static_cast<pid_t>(std::stol(digits));
    return pid > 0;
}

// Whether the process is gone, or is now another program than the one that named the file.
bool ownerIsGone(const std::string& program, pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string running;
    if (!std::getline(comm, running)) return false;
    return running != program.substr(0, kLongestProcessName);
}

// rename() that fails (EEXIST) where to stands; ENOSYS where the system has no such rename.
bool renameWithoutReplacing(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;
#else
    (void)from;
    (void)to;
    errno = ENOSYS;
    return false;
#endif
}

// Makes the temporary's name (makeName fails with EEXIST where it stands), replacing a leftover of
// a dead process that had this process's number.
template <typename MakeName>
bool makeNameReplacingLeftover(const std::string& path, MakeName makeName) {
    if (makeName()) return true;
    if (errno != EEXIST) return false;
    ::unlink(path.c_str());
    return makeName();
}

}  // namespace

std::string temporaryNameFor(const std::string& destination) {
    std::string name = nameOf(destination).substr(0, kLongestKeptName);
    std::string temporary = "." + name + kMarker + programName() + "-" + std::to_string(::getpid());
    std::string folder = folderOf(destination);
    return destination.find('/') == std::string::npos ? temporary : folder + "/" + temporary;
}

bool isTemporaryName(const std::string& name) {
    std::string program;
    pid_t pid = 0;
    return ownerOf(name, program, pid);
}

void removeStaleTemporaries(const std::string& folder) {
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) return;
    int saved = errno;
    while (const dirent* entry = ::readdir(entries)) {
        std::string name = entry->d_name;
        std::string program;
        pid_t pid = 0;
        if (!ownerOf(name, program, pid) || pid == ::getpid() || !ownerIsGone(program, pid)) {
            continue;
        }
        struct stat info;
        if (::fstatat(::dirfd(entries), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            ::unlinkat(::dirfd(entries), name.c_str(), 0);
        }
    }
    ::closedir(entries);
    errno = saved;
}

int createNamedTemporary(const std::string& destination, std::string& path) {
    path = temporaryNameFor(destination);
    EndingSignalsHeld held;
    int fd = -1;
    auto create = [&] {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd >= 0;
    };
    if (!makeNameReplacingLeftover(path, create)) {
        path.clear();
        return -1;
    }
    listTemporary(path);
    return fd;
}

bool nameUnnamedTemporary(int fd, const std::string& destination, std::string& path) {
    path = temporaryNameFor(destination);
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    EndingSignalsHeld held;
    auto link = [&] {
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
    };
    if (!makeNameReplacingLeftover(path, link)) {
        path.clear();
        return false;
    }
    listTemporary(path);
    return true;
}

bool moveTemporary(std::string& path, const std::string& to, bool replace) {
    EndingSignalsHeld held;
    const char* from = path.c_str();
    bool moved = false;
    if (replace) {
        moved = ::rename(from, to.c_str()) == 0;
    } else if (renameWithoutReplacing(from, to.c_str())) {
        moved = true;
    } else if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the flag: a second name that can't clash, then the first goes.
        moved = ::link(from, to.c_str()) == 0;
        if (moved) ::unlink(from);
    }
    if (!moved) {
        removeTemporary(path);
        return false;
    }
    unlistTemporary(path);
    path.clear();
    return true;
}

void removeTemporary(std::string& path) {
    if (path.empty()) return;
    EndingSignalsHeld held;
    int saved = errno;
    ::unlink(path.c_str());
    unlistTemporary(path);
    path.clear();
    errno = saved;
}

void removeTemporaryFilesOnSignals() {
    for (int signal : kEndingSignals) {
        struct sigaction before;
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = filelibRemoveTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace filelib
