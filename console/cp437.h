// Code page 437 as data, shared by the terminal host and the screen dumps.
#pragma once

#include <cstdint>
#include <string>

namespace console {

// The Unicode character of a code page 437 byte; 0 maps to a blank.
char32_t cp437ToUnicode(std::uint8_t code);
// The code page 437 byte showing a Unicode character (1-255), or -1 when there is none.
int unicodeToCp437(char32_t character);
// A code page 437 string as UTF-8.
std::string cp437ToUtf8(const std::string& text);

}  // namespace console
