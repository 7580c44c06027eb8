// What a reader used in-process (getrange's, PUTRANGE's) said, as one line of another program's
// message.
#pragma once

#include <string>

namespace environment {

// The first line of `said` without the reader's own "getrange: " or "Error: " before it, led by
// "FILE: " unless it starts with the file's name already.
std::string readerMessage(const std::string& file, const std::string& said);

}  // namespace environment
