// PUTRANGE's prompts: any typed lines end in a run or in the usage message, never in a crash or a
// wait for ever. The run works in a scratch folder holding a worksheet "s.wks" with the range R at
// B2:C3 and the range data "d.tva"; names with a folder in them are skipped, so that nothing
// outside the folder is touched.
#include "putrange/putrange_run.h"
#include "worksheet/fuzz/fuzz_scratch.h"

#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace {

const std::uint8_t kSheet[] = {
    0x00, 0x00, 0x02, 0x00, 0x04, 0x04,                                      // BOF, WKS
    0x06, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00,  // RANGE
    0x0B, 0x00, 0x18, 0x00, 'R',  0,    0,    0,    0,    0,    0,    0,    0,    0, 0,
    0,    0,    0,    0,    0,    0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02, 0x00,  // NAME R, B2:C3
    0x01, 0x00, 0x00, 0x00,                                                        // EOF
};
const char kData[] = "2,2\r\n1,\"a\"\r\n,NA\r\n";

// Written before every run: a run may name either of them as its destination.
void prepareScratchFolder() {
    static const bool entered = [] {
        std::filesystem::current_path(fuzzing::scratchFolder());
        return true;
    }();
    (void)entered;
    fuzzing::writeWhole("s.wks", kSheet, sizeof kSheet);
    fuzzing::writeWhole("d.tva", reinterpret_cast<const std::uint8_t*>(kData), std::strlen(kData));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string typed(reinterpret_cast<const char*>(data), size);
    if (typed.find('/') != std::string::npos) return 0;
    prepareScratchFolder();
    std::istringstream in(typed);
    std::ostream quiet(nullptr);
    putrange::runPutrange({}, in, quiet, quiet);
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name != "s.wks" && name != "d.tva") std::filesystem::remove_all(entry.path());
    }
    return 0;
}
