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
    const std::optional<worksheet::SheetFile> sheet =
        worksheet::readSheetFile(path, sourceName, err);
    if (sheet) {
        const std::vector<worksheet::NameEdit> edits = {{"DATA", {{1, 2, 3, 4}}}};
        std::vector<std::uint8_t> written;
        worksheet::ByteWriter out;
        worksheet::openMemoryWriter(out, written);
        if (!worksheet::writeNamedSheet(*sheet, edits, out) || !worksheet::flushWriter(out))
            std::abort();
        save(path, written.data(), written.size());
        const std::optional<worksheet::SheetFile> again =
            worksheet::readSheetFile(path, sourceName, err);
        if (!again || !worksheet::normalisationsOf(*again).empty()) std::abort();
        worksheet::WorksheetReader reader;
        if (!worksheet::openWorksheet(reader, path) || !worksheet::lookUpRange(reader, "DATA"))
            std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
