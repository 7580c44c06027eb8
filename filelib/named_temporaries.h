// Named temporary files, where a file system has no unnamed ones or a name is needed for the last
// step: each named after its destination, its program and its process, so that the next writer in
// the folder can tell one left by a writer that died, and remove it.
#pragma once

#include <string>

namespace filelib {

// The temporary name for a destination, in its folder: ".NAME.being-written-by-PROGRAM-PID".
std::string temporaryNameFor(const std::string& destination);

// Whether name (without its folder) is a temporary file's, of any program and process.
bool isTemporaryName(const std::string& name);

// Removes from folder the temporary files of processes that are gone (or whose process number
// another program now has). A folder that can't be read is left alone.
void removeStaleTemporaries(const std::string& folder);

// Creates the temporary file for destination, for writing with the given permissions, listed for
// removal on the ending signals; -1, with errno set, when it can't be created. A file of that
// name can only be left by a dead process that had this one's number: it is replaced.
int createNamedTemporary(const std::string& destination, std::string& path);
// Gives an open unnamed file (fd) the temporary name for destination, listed like a created one;
// false, with errno set, when it can't.
bool nameUnnamedTemporary(int fd, const std::string& destination, std::string& path);
// Renames a listed temporary file over to, or links it to to only while nothing stands there
// (errno EEXIST), and unlists it; false, with errno set, when it can't, the file then removed.
bool moveTemporary(std::string& path, const std::string& to, bool replace);
// Removes a listed temporary file and unlists it, errno kept.
void removeTemporary(std::string& path);

}  // namespace filelib
