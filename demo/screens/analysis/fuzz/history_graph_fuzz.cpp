// Any bytes as a history file, plotted as each kind of graph: every showing ends on the text
// screen or in a Failure for the handler, never in a crash.
#include "demo/screens/analysis/analysis_screens.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kFiles[] = {"ERRFUNC", "MAXERR", "GRAPHS1", "GRAPHS2", "GRAPHS3", "GRAPHS4"};

// The history files are named without a folder: each run of the target works in one of its own.
std::filesystem::path ownFolder() {
    return std::filesystem::temp_directory_path() / ("orvale-graph-fuzz-" + std::to_string(::getpid()));
}

void enterOwnFolder() {
    static const bool entered = [] {
        std::filesystem::create_directories(ownFolder());
        std::filesystem::current_path(ownFolder());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ownFolder(), ignored);
        });
        return true;
    }();
    (void)entered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enterOwnFolder();
    // The first byte picks the graph: error graphs and value graphs scale differently.
    const int series = size > 0 ? data[0] % 6 + 1 : 1;
    const char* name = kFiles[series - 1];
    std::FILE* file = std::fopen(name, "wb");
    if (!file) return 0;
    if (size > 1) std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    console::headless::reset();
    console::headless::pushKeys("k");
    try {
        demo::HistoryGraph(static_cast<demo::HistorySeries>(series));
    } catch (const console::Failure&) {
        console::closeAll();
    }
    std::remove(name);
    return 0;
}
