#include "environment/getrange/output_file.h"

#include <unistd.h>
#include <cerrno>

namespace environment {

bool openTemporaryBeside(const std::string& path, rangewriter::ByteWriter& out,
                         std::string& temporary) {
    // openWriter never replaces a file, so a name in use is skipped, whoever holds it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".new" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (rangewriter::openWriter(out, temporary, false)) return true;
        if (errno != EEXIST) break;
    }
    temporary.clear();
    return false;
}

bool finishTemporary(rangewriter::ByteWriter& out) {
    bool stored = rangewriter::flushWriter(out) && ::fsync(out.fd.get()) == 0;
    const int error = errno;
    if (!rangewriter::closeWriter(out)) return false;
    errno = error;
    return stored;
}

}  // namespace environment
