// Any bytes as a data file read by the reading rules, and as a screen file left for the next
// program: each read ends in a value or a Failure, never in a crash.
#include "console/console.h"
#include "console/detail.h"
#include "console/hosts/headless/headless.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/console-input-fuzz-" + std::to_string(::getpid());
    console::headless::reset();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    // The first byte picks the order of the kinds of value read.
    unsigned pattern = size > 0 ? data[0] : 0;
    try {
        console::open(path, console::FileMode::Input, 1);
        for (int i = 0; i < 10000 && !console::endOfFile(1); ++i) {
            switch ((pattern >> (2 * (i % 4))) & 3) {
            case 0: console::inputSingle(1); break;
            case 1: console::inputInteger(1); break;
            default: console::inputString(1); break;
            }
        }
    } catch (const console::Failure&) {
    }
    console::closeAll();
    ::unlink(path.c_str());

    std::vector<std::uint8_t> bytes(data, data + size);
    console::detail::screenFromBytes(bytes, console::mutableScreen());
    return 0;
}
