// namerange's reading of a worksheet: any bytes, under each of the four kinds, end in a message or
// in a worksheet that reads again whole, needs nothing more normalised and holds the name set.
#include "worksheet/fuzz/sheet_name.h"
#include "worksheet/sheet_file.h"
#include "worksheet/sheet_rewrite.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void save(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/namerange_fuzz_" + std::to_string(::getpid());
    const char* sourceName = environment_fuzz::sheetNameFor(data, size);
    save(path, data, size);
    std::ostringstream err;
    const std::optional<environment::SheetFile> sheet =
        environment::readSheetFile(path, sourceName, err);
    if (sheet) {
        const std::vector<environment::NameEdit> edits = {{"DATA", {{1, 2, 3, 4}}}};
        std::vector<std::uint8_t> written;
        rangewriter::ByteWriter out;
        rangewriter::openMemoryWriter(out, written);
        if (!environment::writeNamedSheet(*sheet, edits, out) || !rangewriter::flushWriter(out))
            std::abort();
        save(path, written.data(), written.size());
        const std::optional<environment::SheetFile> again =
            environment::readSheetFile(path, sourceName, err);
        if (!again || !environment::normalisationsOf(*again).empty()) std::abort();
        rangewriter::WorksheetReader reader;
        if (!rangewriter::openWorksheet(reader, path) || !rangewriter::lookUpRange(reader, "DATA"))
            std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
