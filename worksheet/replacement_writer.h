// A byte writer over a file replacement (filelib): PUTRANGE streams the new worksheet through its
// buffer into the replacement's temporary file, which the library then puts under its name.
#pragma once

#include "filelib/replacement.h"
#include "worksheet/byte_stream.h"

#include <string>

namespace worksheet {

// Begins the replacement of path and opens writer on its temporary file; anything but Done
// leaves both closed (errno tells why a Failed one failed).
filelib::Outcome beginReplacementWriter(filelib::Replacement& file, ByteWriter& writer,
                                        const std::string& path, bool replace);
// Flushes and closes writer, then commits the replacement; on any failure the destination stays
// as it was and no temporary file is left (errno tells why a Failed one failed).
filelib::Outcome commitReplacementWriter(filelib::Replacement& file, ByteWriter& writer,
                                         bool replace);
// Closes writer and abandons the replacement; the destination stays as it was.
void abandonReplacementWriter(filelib::Replacement& file, ByteWriter& writer);

}  // namespace worksheet
