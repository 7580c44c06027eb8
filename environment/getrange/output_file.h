// Files the environment's tools write for the user: a new file beside the final name, flushed to
// the disk, then put under that name, so a failure or a kill never leaves a part of one there.
#pragma once

#include "rangewriter/byte_stream.h"

#include <string>

namespace environment {

// Creates a new file in path's folder, named after path, for out; false when none can be created
// (errno tells why).
bool openTemporaryBeside(const std::string& path, rangewriter::ByteWriter& out,
                         std::string& temporary);

// Flushes out to the disk and closes it; false when anything written was not stored (errno tells
// why).
bool finishTemporary(rangewriter::ByteWriter& out);

}  // namespace environment
