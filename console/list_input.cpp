#include "console/list_input.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace console {
namespace {

// The token checked against the number grammar, with its exponent marker as "e" so that the
// conversion understands it; false when it is no number.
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
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            break;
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

// The double of a normalised token (NUL-terminated at `last`). Where the C++ library has no
// floating-point from_chars (emscripten's), strtod reads the same digits in the C locale.
std::errc readDouble(const char* first, [[maybe_unused]] const char* last, double& value,
                     const char*& end) {
#if defined(__cpp_lib_to_chars)
    auto [stop, error] = std::from_chars(first, last, value);
    end = stop;
    return error;
#else
    char* stop = nullptr;
    errno = 0;
    value = std::strtod(first, &stop);
    end = stop;
    return errno == ERANGE ? std::errc::result_out_of_range : std::errc();
#endif
}

}  // namespace

bool parseNumber(const std::string& token, double& value) {
    std::string normalised;
    if (!normaliseNumber(token, normalised)) return false;
    const char* first = normalised.data();
    const char* last = first + normalised.size();
    const char* end = nullptr;
    const std::errc error = readDouble(first, last, value, end);
    if (error == std::errc::result_out_of_range) {
        // Out of range one way or the other: a negative exponent means too small, read as zero.
        std::size_t e = normalised.find('e');
        if (e != std::string::npos && e + 1 < normalised.size() && normalised[e + 1] == '-') {
            value = 0.0;
            return true;
        }
        return false;
    }
    return error == std::errc() && end == last;
}

}  // namespace console
