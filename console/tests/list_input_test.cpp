/*
 * Checks that reading one item of a list, as a number token or as text, never stores more than
 * kMaxItemLength characters. The readers take any source with peek and skip, so the tests hand
 * them one that counts what is consumed and goes on long after its text. The first test tries
 * lengths at the cap and one above it; the second gives items that do not end at all.
 */
#include "console/list_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using console::ItemRead;
using console::kMaxItemLength;

// Text followed by `fill` without end (the source stops after a mebibyte, so a reader that never
// stops shows itself by using all of it).
struct EndlessSource {
    std::string start;
    char fill;
    std::size_t used = 0;
    // Bytes are returned unsigned, so that a byte of 0xFF cannot be mistaken for the -1 that marks
    // the end.
    int peek() const {
        if (used < start.size()) return static_cast<unsigned char>(start[used]);
        return used < (std::size_t{1} << 20) ? static_cast<unsigned char>(fill) : -1;
    }
    void skip() { ++used; }
};

struct Case {
    const char* what;
    std::string text;
    bool number;  // read as a number token, else as a text item
    ItemRead expected;
    std::string item;
};

TEST(ListInput, OneItemIsCappedInLength) {
    // Sevens are valid both as a number and as text, so one string serves both readers.
    const std::string longest(kMaxItemLength, '7');
    const Case cases[] = {
        {"number of the longest length", longest + ",1", true, ItemRead::Read, longest},
        {"number one longer", longest + "7,1", true, ItemRead::TooLong, ""},
        {"text of the longest length", longest + "\r\n", false, ItemRead::Read, longest},
        {"text one longer", longest + "7\r\n", false, ItemRead::TooLong, ""},
        {"quoted text of the longest length", "\"" + longest + "\"", false, ItemRead::Read,
         longest},
        {"quoted text one longer", "\"" + longest + "7\"", false, ItemRead::TooLong, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndlessSource in{c.text, '\0'};
        std::string item;
        const ItemRead read =
            c.number ? console::readNumberToken(in, item) : console::readTextItem(in, item);
        EXPECT_EQ(read, c.expected);
        // After TooLong the content of the item is left open; only the result counts.
        if (read == ItemRead::Read) {
            EXPECT_EQ(item, c.item);
        }
    }
}

TEST(ListInput, AnEndlessItemStopsAtTheCap) {
    const struct {
        const char* what;
        EndlessSource in;
        bool number;
    } cases[] = {
        {"digits", {"", '0'}, true},
        {"NUL bytes as a number", {"", '\0'}, true},
        {"NUL bytes as text", {"", '\0'}, false},
        {"an open quote", {"\"", 'x'}, false},
    };
    // Taken by value, since reading advances the source and the table is const.
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        std::string item;
        const ItemRead read =
            c.number ? console::readNumberToken(c.in, item) : console::readTextItem(c.in, item);
        EXPECT_EQ(read, ItemRead::TooLong);
        // One character beyond the cap may be consumed, such as the opening quote, which is not
        // part of the item. A reader that looked for the end first would use up the whole
        // mebibyte.
        EXPECT_LE(c.in.used, kMaxItemLength + 1);
        EXPECT_LE(item.size(), kMaxItemLength);
    }
}

}  // namespace
