// Range data -> putrange -> getrange on any bytes: whatever range data PUTRANGE writes into an
// empty named range, getrange reads back as the same cells: each in its place, a label still a
// label with its text, a number (NA and ERR included) the same double, and nothing else.
#include "environment/fuzz/round_trip_cells.h"
#include "environment/newsheet/newsheet_run.h"
#include "putrange/putrange_run.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace environment;
    testkit::enterScratchFolderForTheProcess("orvale-range-data-round-trip-fuzz");
    static const char* const kExtensions[4] = {".wks", ".wk1", ".wrk", ".wr1"};
    const std::string extension = kExtensions[size % 4];
    const std::string source = "src" + extension;
    const std::string destination = "out" + extension;
    std::ostringstream out, err;
    // The empty range R (A1..P64) of a worksheet that newsheet makes once for each kind.
    if (!std::filesystem::exists(source) && runNewsheet({source, "R=64x16"}, out, err) != 0)
        std::abort();
    testkit::writeFile("in.tva", std::string_view(reinterpret_cast<const char*>(data), size));
    std::filesystem::remove(destination);
    putrange::PutrangeNames names{source, "R", "in.tva", destination, false};
    if (putrange::rangeWriterRun(names, out, err) != 0) return 0;

    const std::optional<worksheet::RangeCells> range =
        worksheet::readRange(destination, destination, "R", err);
    if (!range) std::abort();
    const std::optional<RangeContent> written = readRangeDataRange("in.tva", err);
    // Range data of no rows leaves the range empty; any other that PUTRANGE took newsheet reads.
    if (!roundtrip::rangeHolds(*range, written.value_or(RangeContent{}))) std::abort();
    return 0;
}
