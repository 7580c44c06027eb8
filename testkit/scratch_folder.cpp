/*
 * Makes uniquely named folders with mkdtemp and removes them again, either when an object goes or
 * when the process exits. Removal and the return to the earlier directory take an error code, so a
 * failure there throws nothing from a destructor or exit handler.
 */
#include "testkit/scratch_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace testkit {
namespace {

std::string freshFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in pattern's own buffer, so pattern holds the real
    // path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a folder " + pattern);
    return pattern;
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& prefix) : path(freshFolder(prefix)) {}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

InScratchFolder::InScratchFolder(const std::string& prefix)
    : ScratchFolder(prefix), previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
}

InScratchFolder::~InScratchFolder() {
    std::error_code ignored;
    // Runs before the base destructor, so the process has left the folder by the time it is
    // removed.
    std::filesystem::current_path(previous_, ignored);
}

// The static is initialised once, so later calls change nothing, whatever their prefix.
void enterScratchFolderForTheProcess(const std::string& prefix) {
    // Never destroyed: the exit handler that removes the folder runs after static destructors.
    static const std::string* const kFolder = [&prefix] {
        auto* made = new std::string(freshFolder(prefix));
        std::filesystem::current_path(*made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*kFolder, ignored);
        });
        return made;
    }();
}

}  // namespace testkit
