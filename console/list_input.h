// The list-input rules by which the PC's programs read values from sequential text files: items
// are separated by commas or line ends (CR LF, CR or LF); leading blanks and line ends are
// skipped; a number ends at a comma, a blank or a line end; a text item runs to the next comma or
// line end (trailing blanks dropped) or is enclosed in double quotes, and may then hold commas; the
// separator after an item is consumed; an item longer than kMaxItemLength is a bad item, so an
// endless file is a bad file. Needs nothing else of the console, so readers outside the
// full-screen programs read the same files the same way.
//
// A source is anything with `int peek()` (the next byte, or -1 at the end of the text; a Ctrl-Z
// ends it too) and `void skip()` (uses that byte).
#pragma once

#include <concepts>
#include <cstddef>
#include <string>

namespace console {

template <class Source>
concept ByteSource = requires(Source source) {
    { source.peek() } -> std::same_as<int>;
    source.skip();
};

inline constexpr char kEndOfText = 26;  // Ctrl-Z, the end of a text file written on the PC

// The longest string the PC's BASIC holds, and so the longest text item any of the formats
// carries; the numbers they carry are written in some 25 characters at most.
inline constexpr std::size_t kMaxItemLength = 255;

enum class ItemRead {
    Read,     // the item and its separator are used
    End,      // nothing but blanks and line ends was left
    TooLong,  // the item runs past kMaxItemLength; the reading stops inside it
};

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

// Appends bytes to `item` while `belongs` says they are part of it; false when it outgrows
// kMaxItemLength.
template <ByteSource Source, class Belongs>
bool takeWhile(Source& in, std::string& item, Belongs belongs) {
    for (int c = in.peek(); c >= 0 && belongs(c); c = in.peek()) {
        if (item.size() == kMaxItemLength) return false;
        item += static_cast<char>(c);
        in.skip();
    }
    return true;
}

}  // namespace list_input

// True when nothing but blanks and line ends is left.
template <ByteSource Source>
bool atEndOfItems(Source& in) {
    list_input::skipBlanksAndLineEnds(in);
    return in.peek() < 0;
}

// Reads the next number's text and its separator into `token`. The token may be empty (an empty
// item) or no number at all: parseNumber judges it.
template <ByteSource Source>
ItemRead readNumberToken(Source& in, std::string& token) {
    using namespace list_input;
    skipBlanksAndLineEnds(in);
    token.clear();
    if (in.peek() < 0) return ItemRead::End;
    if (!takeWhile(in, token, [](int c) { return c != ',' && !isBlank(c) && !isLineEnd(c); }))
        return ItemRead::TooLong;
    consumeSeparator(in);
    return ItemRead::Read;
}

// Reads the next text item and its separator. A quoted item left open ends at the line end.
template <ByteSource Source>
ItemRead readTextItem(Source& in, std::string& text) {
    using namespace list_input;
    skipBlanksAndLineEnds(in);
    text.clear();
    if (in.peek() < 0) return ItemRead::End;
    if (in.peek() == '"') {
        in.skip();
        if (!takeWhile(in, text, [](int c) { return c != '"' && !isLineEnd(c); }))
            return ItemRead::TooLong;
        if (in.peek() == '"') in.skip();
    } else {
        if (!takeWhile(in, text, [](int c) { return c != ',' && !isLineEnd(c); }))
            return ItemRead::TooLong;
        std::size_t last = text.find_last_not_of(" \t");
        text.erase(last == std::string::npos ? 0 : last + 1);
    }
    consumeSeparator(in);
    return ItemRead::Read;
}

// The value of a number's text: an optional sign, digits with at most one point (at least one
// digit), then optionally E or D (as the PC wrote them), a sign and digits. A magnitude too small
// for a double reads as 0. False for anything else, and for a magnitude too large for a double.
bool parseNumber(const std::string& token, double& value);

}  // namespace console
