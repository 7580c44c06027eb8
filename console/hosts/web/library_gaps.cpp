// What emscripten 3.1's C library declares but does not do, for the file library: the browser's
// file system reserves no room (fallocate) and has no hard links (link). The file library links a
// finished temporary file to its name only to name it without replacing another, and removes the
// temporary one after: a copy made under the new name, never over a file there, does the same.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

extern "C" int fallocate(int, int, off_t, off_t) {
    errno = EOPNOTSUPP;
    return -1;
}

extern "C" int link(const char* from, const char* to) {
    struct stat info;
    const int source = ::open(from, O_RDONLY | O_CLOEXEC);
    if (source < 0) return -1;
    if (::fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(source);
        if (errno == 0) errno = EPERM;
        return -1;
    }
    const int copy = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (copy < 0) {
        ::close(source);
        return -1;
    }
    char buffer[1 << 16];
    ssize_t n = 0;
    bool copied = true;
    while (copied && (n = ::read(source, buffer, sizeof buffer)) > 0)
        copied = ::write(copy, buffer, static_cast<std::size_t>(n)) == n;
    copied = copied && n == 0;
    const int error = errno;
    ::close(source);
    ::close(copy);
    if (copied) return 0;
    ::unlink(to);
    errno = error == 0 ? EIO : error;
    return -1;
}
