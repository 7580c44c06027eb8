// Any bytes as a history file, plotted as each kind of graph: every showing ends on the text
// screen or in a Failure for the handler, never in a crash.
#include "demo/screens/analysis/analysis_screens.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "testkit/scratch_folder.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kFiles[] = {"ERRFUNC", "MAXERR", "GRAPHS1", "GRAPHS2", "GRAPHS3", "GRAPHS4"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The history files are named without a folder: each run of the target works in one of its own.
    testkit::enterScratchFolderForTheProcess("orvale-graph-fuzz");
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
