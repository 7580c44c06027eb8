/*
 * Checks the two-way mapping between code page 437 and Unicode, first over the whole table for
 * uniqueness and round trips, then on single characters.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(Cp437, NoTwoCodesShowTheSameCharacter) {
    std::map<char32_t, int> seen;
    // Starts at 1 because code 0 shows as a space, which would collide with code 32.
    for (int code = 1; code < 256; ++code) {
        char32_t character = console::cp437ToUnicode(static_cast<std::uint8_t>(code));
        auto [it, fresh] = seen.emplace(character, code);
        EXPECT_TRUE(fresh) << "codes " << it->second << " and " << code;
        EXPECT_EQ(console::unicodeToCp437(character), code);
    }
    EXPECT_EQ(console::cp437ToUnicode(0), U' ');
}

TEST(Cp437, CharactersTheScreensUse) {
    EXPECT_EQ(console::cp437ToUnicode(179), U'\u2502');
    EXPECT_EQ(console::cp437ToUnicode(201), U'\u2554');
    EXPECT_EQ(console::cp437ToUnicode(218), U'\u250C');
    EXPECT_EQ(console::cp437ToUnicode(219), U'\u2588');
    EXPECT_EQ(console::cp437ToUnicode(235), U'\u03B4');
    EXPECT_EQ(console::cp437ToUnicode(251), U'\u221A');
    EXPECT_EQ(console::cp437ToUnicode(254), U'\u25A0');
    // The explicit length 3 keeps the NUL in the string.
    EXPECT_EQ(console::cp437ToUtf8(std::string("a\xC4\x00", 3)), "a\u2500 ");
    EXPECT_EQ(console::unicodeToCp437(U'\u4E00'), -1);
}

}  // namespace
