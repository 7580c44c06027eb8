// create's reading of the TRAINDATA range data: any text ends in a table or a problem, never in a
// crash; a table that reads makes a network (or says why not), and a network made is one that
// checkNetwork passes and USE can read back.
#include "environment/network/making.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    environment::NumberTable table = environment::readNumberTable(text);
    if (!table.problem.empty() || table.rows.empty()) return 0;
    const int width = static_cast<int>(table.rows.front().size());
    if (width < 2) return 0;
    const environment::MadeNetwork made =
        environment::makeNetwork(table.rows, width - 1, 2, 1, 1, "fuzz");
    if (!made.problem.empty()) return 0;
    if (!environment::checkNetwork(made.network).empty()) std::abort();
    std::istringstream in(use::networkFileText(made.network));
    use::NetworkFile back;
    if (!use::readNetworkHead(in, back) || !use::readNetworkBody(in, back)) std::abort();
    return 0;
}
