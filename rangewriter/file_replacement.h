// Files written under a temporary name in the folder of their final name and renamed to it only
// once whole and flushed, so that a run that fails or is killed never leaves a partial file under
// the final name, nor touches what stood there before.
#pragma once

#include "rangewriter/byte_stream.h"

#include <cstdint>
#include <string>

namespace rangewriter {

struct FileReplacement {
    std::string finalPath;      // where the file goes: the file a link names, when it is a link
    std::string temporaryPath;  // empty when no temporary file is open
    std::uint64_t reservedBytes = 0;  // room set aside in the temporary file ahead of the writes
};

// Creates the temporary file beside path and opens writer on it. It gets the permissions of the
// regular file it will replace, or those a new file gets. False, with errno set, when it can't be
// created.
bool beginReplacement(FileReplacement& file, ByteWriter& writer, const std::string& path);
// Sets aside room for about bytes in the temporary file, so that the file system places the file
// as it is written rather than all at once when it is renamed over an old one. Where the file
// system can't, or has no room for the estimate, the writes simply find their room as they go.
void reserveReplacementRoom(FileReplacement& file, const ByteWriter& writer, std::uint64_t bytes);
// Flushes writer, gives back the room set aside beyond what was written, closes it, then renames
// the temporary file to the final name: over whatever stands there when replace is true, else only
// while nothing does (errno is EEXIST when something does). On any failure the temporary file is
// removed and the final name left as it was.
bool commitReplacement(FileReplacement& file, ByteWriter& writer, bool replace);
// Closes writer and removes the temporary file; the final name stays as it was.
void abandonReplacement(FileReplacement& file, ByteWriter& writer);

// From now on SIGINT, SIGTERM and SIGHUP remove the temporary files still open before they end
// the program as they would have (a signal the program ignores stays ignored).
void removeTemporaryFilesOnSignals();

}  // namespace rangewriter
