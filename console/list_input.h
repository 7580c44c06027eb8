// The list-input rules by which the PC's programs read values from sequential text files: items
// are separated by commas or line ends (CR LF, CR or LF); leading blanks and line ends are
// skipped; a number ends at a comma, a blank or a line end; a text item runs to the next comma or
// line end (trailing blanks dropped) or is enclosed in double quotes, and may then hold commas; the
// separator after an item is consumed. Needs nothing else of the console, so readers outside the
// full-screen programs read the same files the same way.
//
// A source is anything with `int peek()` (the next byte, or -1 at the end of the text; a Ctrl-Z
// ends it too) and `void skip()` (uses that byte).
#pragma once

#include <concepts>
#include <string>

namespace console {

template <class Source>
concept ByteSource = requires(Source source) {
    { source.peek() } -> std::same_as<int>;
    source.skip();
};

inline constexpr char kEndOfText = 26;  // Ctrl-Z, the end of a text file written on the PC

namespace list_input {

inline bool isLineEnd(int c) { return c == '\r' || c == '\n'; }
inline bool isBlank(int c) { return c == ' ' || c == '\t'; }

template <ByteSource Source>
void skipBlanksAndLineEnds(Source& in) {
    for (int c = in.peek(); isBlank(c) || isLineEnd(c); c = in.peek()) in.skip();
}

// After an item: blanks, then one comma or one line end.
template <ByteSource Source>
void consumeSeparator(Source& in) {
    while (isBlank(in.peek())) in.skip();
    int c = in.peek();
    if (c == ',' || c == '\n') {
        in.skip();
    } else if (c == '\r') {
        in.skip();
        if (in.peek() == '\n') in.skip();
    }
}

}  // namespace list_input

// True when nothing but blanks and line ends is left.
template <ByteSource Source>
bool atEndOfItems(Source& in) {
    list_input::skipBlanksAndLineEnds(in);
    return in.peek() < 0;
}

// Reads the next number's text and its separator into `token`; false at the end of the text.
// The token may be empty (an empty item) or no number at all: parseNumber judges it.
template <ByteSource Source>
bool readNumberToken(Source& in, std::string& token) {
    using namespace list_input;
    skipBlanksAndLineEnds(in);
    token.clear();
    if (in.peek() < 0) return false;
    for (int c = in.peek(); c >= 0 && c != ',' && !isBlank(c) && !isLineEnd(c); c = in.peek()) {
        token += static_cast<char>(c);
        in.skip();
    }
    consumeSeparator(in);
    return true;
}

// Reads the next text item and its separator; false at the end of the text. A quoted item left
// open ends at the line end.
template <ByteSource Source>
bool readTextItem(Source& in, std::string& text) {
    using namespace list_input;
    skipBlanksAndLineEnds(in);
    text.clear();
    if (in.peek() < 0) return false;
    if (in.peek() == '"') {
        in.skip();
        for (int c = in.peek(); c >= 0 && c != '"' && !isLineEnd(c); c = in.peek()) {
            text += static_cast<char>(c);
            in.skip();
        }
        if (in.peek() == '"') in.skip();
    } else {
        for (int c = in.peek(); c >= 0 && c != ',' && !isLineEnd(c); c = in.peek()) {
            text += static_cast<char>(c);
            in.skip();
        }
        std::size_t last = text.find_last_not_of(" \t");
        text.erase(last == std::string::npos ? 0 : last + 1);
    }
    consumeSeparator(in);
    return true;
}

// The value of a number's text: an optional sign, digits with at most one point (at least one
// digit), then optionally E or D (as the PC wrote them), a sign and digits. A magnitude too small
// for a double reads as 0. False for anything else, and for a magnitude too large for a double.
bool parseNumber(const std::string& token, double& value);

}  // namespace console
