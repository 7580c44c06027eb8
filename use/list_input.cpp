#include "use/list_input.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace use {

namespace {

constexpr int kEndOfInput = std::char_traits<char>::eof();
constexpr int kCtrlZ = 0x1A;

int peekChar(std::istream& in) {
    int c = in.peek();
    return c == kCtrlZ ? kEndOfInput : c;
}

bool isBlank(int c) { return c == ' ' || c == '\t'; }
bool isLineEnd(int c) { return c == '\r' || c == '\n'; }

void skipBlanks(std::istream& in) {
    while (isBlank(peekChar(in))) in.get();
}

void skipBlanksAndLineEnds(std::istream& in) {
    for (int c = peekChar(in); isBlank(c) || isLineEnd(c); c = peekChar(in)) in.get();
}

// A line end is CR LF, a lone LF or a lone CR.
void consumeLineEnd(std::istream& in) {
    if (in.get() == '\r' && peekChar(in) == '\n') in.get();
}

// The comma or line end that follows an item, if it is there.
void consumeSeparator(std::istream& in) {
    skipBlanks(in);
    int c = peekChar(in);
    if (c == ',') in.get();
    else if (isLineEnd(c)) consumeLineEnd(in);
}

// Sign, digits with at most one point (at least one digit), then optionally E or D, a sign and
// at least one digit. The exponent marker is returned as "e" so the conversion understands it.
bool normaliseNumber(const std::string& token, std::string& normalised) {
    std::size_t at = 0;
    normalised.clear();
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
        if (token[at] == '-') normalised += '-';
        ++at;
    }
    int digits = 0, points = 0;
    for (; at < token.size(); ++at) {
        char c = token[at];
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.') ++points;
        else break;
        normalised += c;
    }
    if (digits == 0 || points > 1) return false;
    if (at == token.size()) return true;
    char marker = token[at];
    if (marker != 'E' && marker != 'e' && marker != 'D' && marker != 'd') return false;
    normalised += 'e';
    ++at;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) normalised += token[at++];
    int exponentDigits = 0;
    for (; at < token.size() && token[at] >= '0' && token[at] <= '9'; ++at) {
        normalised += token[at];
        ++exponentDigits;
    }
    return exponentDigits > 0 && at == token.size();
}

bool readNumberText(std::istream& in, std::string& normalised) {
    skipBlanksAndLineEnds(in);
    std::string token;
    for (int c = peekChar(in); c != kEndOfInput && c != ',' && !isBlank(c) && !isLineEnd(c);
         c = peekChar(in)) {
        token += static_cast<char>(in.get());
    }
    if (token.empty()) return false;
    consumeSeparator(in);
    return normaliseNumber(token, normalised);
}

// Whether a converted text that is out of range lies below the smallest magnitude (an underflow,
// read as zero) rather than above the largest.
bool isUnderflow(const std::string& normalised) {
    double wide = 0.0;
    auto [end, error] = std::from_chars(normalised.data(), normalised.data() + normalised.size(), wide);
    if (error == std::errc()) return std::fabs(wide) < 1.0;
    return normalised.find("e-") != std::string::npos;
}

}  // namespace

bool readTextItem(std::istream& in, std::string& text) {
    skipBlanksAndLineEnds(in);
    text.clear();
    int c = peekChar(in);
    if (c == kEndOfInput) return false;
    if (c == '"') {
        in.get();
        for (c = peekChar(in); c != '"'; c = peekChar(in)) {
            if (c == kEndOfInput || isLineEnd(c)) return false;
            text += static_cast<char>(in.get());
        }
        in.get();
        consumeSeparator(in);
        return true;
    }
    for (; c != kEndOfInput && c != ',' && !isLineEnd(c); c = peekChar(in)) {
        text += static_cast<char>(in.get());
    }
    if (c == ',') in.get();
    else if (isLineEnd(c)) consumeLineEnd(in);
    while (!text.empty() && isBlank(text.back())) text.pop_back();
    return true;
}

bool readNumberItem(std::istream& in, double& value) {
    std::string normalised;
    if (!readNumberText(in, normalised)) return false;
    const char* first = normalised.data();
    const char* last = first + normalised.size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range && isUnderflow(normalised)) {
        value = 0.0;
        return true;
    }
    return error == std::errc() && end == last;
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
    std::string normalised;
    if (!readNumberText(in, normalised)) return false;
    const char* first = normalised.data();
    const char* last = first + normalised.size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range && isUnderflow(normalised)) {
        value = 0.0f;
        return true;
    }
    return error == std::errc() && end == last && std::isfinite(value);
}

}  // namespace use
