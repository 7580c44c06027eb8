#include "demo/engine/weights_backup.h"

#include "console/console.h"
#include "console/file_names.h"
#include "demo/engine/data_files.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace demo {
namespace {

bool readsAsWholeNetwork(const std::string& name) {
    NetworkState scratch;
    try {
        readWeightsFile(name, scratch);
        return true;
    } catch (const console::Failure&) {
        return false;
    }
}

// Renames the file (as the PC finds it, case ignored) to its name with ".BAK"; true when it is
// there under the new name.
bool renameToBackup(const std::string& name) {
    std::error_code error;
    std::filesystem::rename(console::resolveFileName(name), console::resolveFileName(name + ".BAK"),
                            error);
    return !error;
}

}  // namespace

void keepWholeWeightsAsBackup() {
    if (!readsAsWholeNetwork("WEIGHTS")) return;
    renameToBackup("STATUS");  // a STATUS that is missing leaves the older STATUS.BAK
    renameToBackup("WEIGHTS");
}

}  // namespace demo
