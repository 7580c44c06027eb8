/*
 * Couples a byte writer to a filelib replacement through two descriptors of one temporary file.
 * After a successful begin comes either commit or abandon, and both close the writer before the
 * library finishes with the file.
 */
#include "worksheet/replacement_writer.h"

#include <unistd.h>
#include <cerrno>

namespace worksheet {

filelib::Outcome beginReplacementWriter(filelib::Replacement& file, ByteWriter& writer,
                                        const std::string& path, bool replace) {
    filelib::Outcome begun = filelib::beginReplacement(file, path, replace);
    if (begun != filelib::Outcome::Done) return begun;
    // The writer closes its own descriptor; the library keeps one to sync and name the file.
    OwnedDescriptor fd(::dup(file.fd));
    if (!fd.isOpen()) {
        filelib::abandonReplacement(file);
        return filelib::Outcome::Failed;
    }
    attachWriter(writer, std::move(fd));
    return begun;
}

filelib::Outcome commitReplacementWriter(filelib::Replacement& file, ByteWriter& writer,
                                         bool replace) {
    bool flushed = flushWriter(writer);
    // The close stands first in the test, so that a failed flush can't skip it.
    if (!closeWriter(writer) || !flushed) {
        // A failure that set no errno still gives the caller a reason.
        if (errno == 0) errno = EIO;
        abandonReplacementWriter(file, writer);
        return filelib::Outcome::Failed;
    }
    return filelib::commitReplacement(file, replace);
}

void abandonReplacementWriter(filelib::Replacement& file, ByteWriter& writer) {
    closeWriter(writer);
    filelib::abandonReplacement(file);
}

}  // namespace worksheet
