#include "use/list_input.h"

#include "console/list_input.h"

#include <cmath>

namespace use {

namespace {

// A stream as a source of the list-input rules.
struct StreamSource {
    std::istream& in;
    int peek() {
        int c = in.peek();
        return c == std::char_traits<char>::eof() || c == console::kEndOfText ? -1 : c;
    }
    void skip() { in.get(); }
};

}  // namespace

bool readTextItem(std::istream& in, std::string& text) {
    StreamSource source{in};
    return console::readTextItem(source, text) == console::ItemRead::Read;
}

bool readNumberItem(std::istream& in, double& value) {
    StreamSource source{in};
    std::string token;
    return console::readNumberToken(source, token) == console::ItemRead::Read &&
           console::parseNumber(token, value);
}

bool readIntegerItem(std::istream& in, long long minimum, long long maximum, long long& value) {
    double number = 0.0;
    if (!readNumberItem(in, number)) return false;
    double rounded = std::nearbyint(number);  // the default rounding: halves to even
    if (!(rounded >= static_cast<double>(minimum) && rounded <= static_cast<double>(maximum))) {
        return false;
    }
    value = static_cast<long long>(rounded);
    return true;
}

bool readSingleItem(std::istream& in, float& value) {
    double number = 0.0;
    if (!readNumberItem(in, number)) return false;
    // As the console reads a single: magnitudes below the smallest read as 0, above the largest
    // they are no single.
    value = static_cast<float>(number);
    return std::isfinite(value);
}

}  // namespace use
