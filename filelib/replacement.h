// Replacing a file safely: the new contents are written to a temporary file in the folder of the
// file they replace, synced, and only then put under its name, so that a writer that fails, runs
// out of room or is killed leaves the old file as it was and nothing beside it.
//
// One rule for what stands at the destination, for every writer:
// - nothing: the file is created;
// - a regular file: it is replaced, and the new file keeps its permissions (a new file gets those
//   the umask allows);
// - a symlink: it is written through, and stays: the file it names is replaced, in that file's
//   folder. A dangling symlink is written through too: the file it names is created (when the
//   folder it names is there), as the shell's `>` does;
// - a folder, a FIFO, a device or a socket: refused, before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace filelib {

// How a step of a replacement ended.
enum class Outcome {
    Done,
    NotAFile,  // a folder, a FIFO, a device or a socket stands at the destination
    Exists,    // something stands at the destination, and the caller asked not to replace it
    Failed,    // the system refused (errno tells why); nothing was changed
};

// Which temporary file holds the new contents until they are committed.
enum class Temporary {
    Unnamed,  // an unnamed file (O_TMPFILE), or a named one where the file system has none
    Named,    // a file named after its destination, its program and its process, in any case
};

// A replacement under way: the file its contents go to, open for writing, and where it goes.
struct Replacement {
    int fd = -1;                // the temporary file, open for writing; -1 when none is open
    std::string destination;    // the path the contents go to (a symlink's target, when it is one)
    std::string temporaryPath;  // a named temporary file's path; empty for an unnamed one
    std::uint64_t reservedBytes = 0;  // room set aside in the temporary file ahead of the writes
};

// Opens a temporary file for the new contents of path in the folder it will stand in, first
// removing the temporary files of writers that died there. With replace false, anything standing
// at path (a dangling symlink's target not yet) makes it Exists. Only Done leaves replacement open.
Outcome beginReplacement(Replacement& replacement, const std::string& path, bool replace,
                         Temporary temporary = Temporary::Unnamed);
// Appends size bytes to the new contents; false, with errno set, when they could not be written.
bool writeReplacement(Replacement& replacement, const void* data, std::size_t size);
// Sets aside room for about bytes, so that the file system places the file as it is written.
// Where it can't, or has no room for the estimate, the writes find their room as they go.
void reserveReplacementRoom(Replacement& replacement, std::uint64_t bytes);
// Syncs the new contents (giving back the room set aside beyond them) and puts them under the
// destination's name: over what stands there with replace, else only while nothing does
// (Exists). The folder is synced after. Whatever the outcome, the replacement is closed and a
// failure leaves the destination as it was and no temporary file.
Outcome commitReplacement(Replacement& replacement, bool replace);
// Closes the replacement and removes its temporary file; the destination stays as it was.
void abandonReplacement(Replacement& replacement);

// The whole of a replacement for contents held in memory.
Outcome replaceFile(const std::string& path, std::string_view contents, bool replace = true);

// Files that must change together are each replaced in two steps: first under a staging name of
// its own in the folder of the file it replaces (the file replacedPath names), then, once all are
// staged, each renamed over its file. A restart that finds staging files can tell how far the
// change got.
//
// The path a replacement of path writes: path with the symlinks at its end followed.
std::string replacedPath(const std::string& path);
// Renames staged, a complete file in the folder of replacedPath(path), over that file by the rule
// above (a folder, a FIFO, a device there: NotAFile) and syncs the folder. Failed leaves both as
// they were.
Outcome renameOver(const std::string& staged, const std::string& path);

// From now on SIGINT, SIGTERM and SIGHUP remove the named temporary files still open before they
// end the program as they would have (a signal the program ignores stays ignored). Unnamed ones
// need nothing: they vanish with the process.
void removeTemporaryFilesOnSignals();

}  // namespace filelib
