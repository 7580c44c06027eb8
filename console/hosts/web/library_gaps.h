// What emscripten 3.1's C++ library lacks of C++20 and the suite uses: std::bit_cast, and
// floating-point to_chars and from_chars over the C library's correctly rounded conversions in the
// C locale (the texts and values the standard's give for the forms the suite uses: the shortest
// text that reads back, in the scientific or the fixed form; reading the general form). The web
// build includes it in every source; a library that has them leaves each part out.
#pragma once

#include <bit>
#include <charconv>

#if !defined(__cpp_lib_bit_cast)
namespace std {  // NOLINT(cert-dcl58-cpp): the standard's own function, which this library lacks
template <typename To, typename From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {  // NOLINT(cert-dcl58-cpp): the standard's own overloads, which this library lacks
namespace web_charconv {

inline double readBack(const char* text, double) { return std::strtod(text, nullptr); }
inline float readBack(const char* text, float) { return std::strtof(text, nullptr); }

inline double readPrefix(const char* text, char** stop, double) { return std::strtod(text, stop); }
inline float readPrefix(const char* text, char** stop, float) { return std::strtof(text, stop); }

// The fewest digits after the point (fixed) or after the leading digit (scientific) that read
// back as the value: printf rounds correctly, so that text is the shortest one closest to it.
template <typename Real>
to_chars_result shortest(char* first, char* last, Real value, chars_format format) {
    constexpr int kMostDigits = 330;
    char text[kMostDigits + 340];
    const char* form = format == chars_format::fixed ? "%.*f" : "%.*e";
    for (int digits = 0; digits <= kMostDigits; ++digits) {
        const int length =
            std::snprintf(text, sizeof text, form, digits, static_cast<double>(value));
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) break;
        if (readBack(text, value) != value && digits < kMostDigits) continue;
        if (length > last - first) return {last, errc::value_too_large};
        std::memcpy(first, text, static_cast<std::size_t>(length));
        return {first + length, errc()};
    }
    return {last, errc::value_too_large};
}

// The standard's general form only: an optional minus, then digits with a point and an exponent,
// or inf or nan; no blanks, no plus, and hexadecimal digits are not read past the leading 0.
template <typename Real>
from_chars_result read(const char* first, const char* last, Real& value) {
    const char* at = first;
    if (at != last && *at == '-') ++at;
    if (at == last || !(std::strchr("0123456789.iInN", *at) && *at != '\0'))
        return {first, errc::invalid_argument};
    const std::string text(first, last);
    const std::size_t sign = static_cast<std::size_t>(at - first);
    if (text.size() > sign + 1 && text[sign] == '0' &&
        (text[sign + 1] == 'x' || text[sign + 1] == 'X')) {
        value = first == at ? Real(0) : -Real(0);
        return {at + 1, errc()};
    }
    char* stop = nullptr;
    errno = 0;
    const Real read = readPrefix(text.c_str(), &stop, value);
    const char* end = first + (stop - text.c_str());
    if (end == first) return {first, errc::invalid_argument};
    if (errno == ERANGE) return {end, errc::result_out_of_range};
    value = read;
    return {end, errc()};
}

}  // namespace web_charconv

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return web_charconv::shortest(first, last, value, format);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return web_charconv::shortest(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return web_charconv::read(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return web_charconv::read(first, last, value);
}

}  // namespace std
#endif
