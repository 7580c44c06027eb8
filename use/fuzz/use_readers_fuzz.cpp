// The readers USE applies to files a user can hand in: the network file and the range data.
// The first input byte chooses which one reads the rest.
#include "use/network_file.h"
#include "use/test_data.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::istringstream in(text);
    use::NetworkFile network;
    if (data[0] & 1) {
        if (use::readNetworkHead(in, network)) use::readNetworkBody(in, network);
        return 0;
    }
    // Range data scaled by a small fixed network of three fields.
    network.inputCount = 3;
    network.inputMinimum = {0.0f, -1.0f, 5.0f};
    network.inputMaximum = {1.0f, 1.0f, 5.0f};
    use::RangeCounts counts;
    use::readRangeCounts(in, counts);
    in.clear();
    in.seekg(0);
    std::vector<std::int16_t> scaled;
    use::readScaledTestData(in, network, scaled);
    return 0;
}
