// What emscripten 3.1's C library declares but does not have: the file library reserves room with
// fallocate where the system offers it, and the browser's file system reserves none.
#include <cerrno>
#include <fcntl.h>

extern "C" int fallocate(int, int, off_t, off_t) {
    errno = EOPNOTSUPP;
    return -1;
}
