// The worksheet checks and the merge on any source worksheet: the run ends with status 0 and a
// destination ending in EOF, or with status 1 and no destination; the source never changes.
#include "putrange/putrange_run.h"
#include "worksheet/fuzz/fuzz_scratch.h"
#include "worksheet/worksheet.h"

#include <ostream>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, the order in which endsWithEof reads words back.
void putWord(Bytes& out, std::uint16_t word) {
    out.push_back(static_cast<std::uint8_t>(word & 0xFF));
    out.push_back(static_cast<std::uint8_t>(word >> 8));
}

// BOF, RANGE, CPI (WK1, WR1) and the name R at B2:C3: the records a search has to pass.
Bytes validStart(worksheet::WorksheetKind kind) {
    Bytes out;
    for (std::uint16_t w :
         {0, 2, static_cast<int>(worksheet::versionCode(kind)), 6, 8, 0, 0, 4, 4}) {
        putWord(out, static_cast<std::uint16_t>(w));
    }
    if (worksheet::hasCpi(kind)) {
        putWord(out, 0x96);
        putWord(out, 0);
    }
    // The body is 16 name bytes and four corner words, 24 in all; every kind but Wks takes one
    // byte more, hence 25.
    bool nname = kind != worksheet::WorksheetKind::Wks;
    putWord(out, nname ? 0x47 : 0x0B);
    putWord(out, nname ? 25 : 24);
    Bytes name(16, 0);
    name[0] = 'R';
    out.insert(out.end(), name.begin(), name.end());
    // Columns and rows count from 0, so 1, 1, 2, 2 is B2:C3.
    for (std::uint16_t w : {1, 1, 2, 2}) putWord(out, w);
    if (nname) out.push_back(1);
    return out;
}

// Steps from record to record by the 4-byte header and its length. The first EOF record must end
// exactly at the last byte: bytes after it, a cut header or a length running past the end all give
// false.
bool endsWithEof(const Bytes& bytes) {
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
        std::uint16_t code = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        std::size_t length = bytes[at + 2] | (bytes[at + 3] << 8);
        at += 4 + length;
        if (code == 0x01) return at == bytes.size();
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace worksheet;
    if (size == 0) return 0;
    static const char* const kExtensions[4] = {"wks", "wk1", "wrk", "wr1"};
    const int kindIndex = data[0] & 3;
    // The first byte picks the case: 0x01 gives wk1 behind a valid start, 0x05 gives wk1 with the
    // remaining input as the whole sheet.
    const bool prefixed = (data[0] & 4) == 0;
    const WorksheetKind kind = static_cast<WorksheetKind>(kindIndex + 1);
    const std::string& folder = fuzzing::scratchFolder();
    const std::string source = folder + "/src." + kExtensions[kindIndex];
    const std::string destination = folder + "/out." + kExtensions[kindIndex];
    const std::string rangeData = folder + "/d.tva";

    Bytes sheet = prefixed ? validStart(kind) : Bytes{};
    sheet.insert(sheet.end(), data + 1, data + size);
    fuzzing::writeWhole(source, sheet.data(), sheet.size());
    // Two rows of two cells, the size of R in validStart.
    static const std::string kData = "2,2\n1,\"a\"\n,NA\n";
    fuzzing::writeWhole(rangeData, reinterpret_cast<const std::uint8_t*>(kData.data()),
                        kData.size());

    std::ostream messages(nullptr);
    // The lower-case "r" still finds R, because rangeWriterRun upper-cases the range name.
    putrange::PutrangeNames names{source, "r", rangeData, destination, false};
    int status = putrange::rangeWriterRun(names, messages, messages);
    if (fuzzing::readWhole(source) != sheet) std::abort();
    bool exists = std::filesystem::exists(destination);
    if (status == 1 && exists) std::abort();
    if (status == 0 && (!exists || !endsWithEof(fuzzing::readWhole(destination)))) std::abort();
    // A destination left here would make the next input that ends with status 1 abort.
    std::filesystem::remove(destination);
    return 0;
}
