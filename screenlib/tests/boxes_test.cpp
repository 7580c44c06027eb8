/*
 * Checks the boxes through the headless console: keys are queued first, the box function runs, and
 * the screen's cells are then read back. Where the queue runs dry while a box waits for a key, the
 * wait ends in ScriptEnded; the tests use this to look at a box that is still up. Where the
 * function is meant to return, the queued keys include the one that ends it.
 */
#include "screenlib/boxes.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include "testkit/headless_test.h"
#include "testkit/screen.h"

#include <gtest/gtest.h>

namespace {

namespace headless = console::headless;

using testkit::background;
using testkit::cellAt;
using testkit::foreground;

using Boxes = testkit::HeadlessTest;

// A prompt with the box it should get: width is the prompt's length + 18, and left follows from
// the width.
struct Geometry {
    const char* prompt;
    int width, left;
    const char* picture;  // rows 11 to 15
};

class FileNameBox : public testkit::HeadlessTest, public testing::WithParamInterface<Geometry> {};

TEST_P(FileNameBox, SitsWhereItsWidthPutsIt) {
    const Geometry& g = GetParam();
    EXPECT_EQ(environment::boxLeftColumn(g.width), g.left);
    // No key is queued, so the first wait throws and neither Enter's blanking nor Esc is reached.
    EXPECT_THROW(environment::askFileName(g.prompt), headless::ScriptEnded);  // the box stays up
    EXPECT_EQ(testkit::screenRows(11, 15), testkit::drawn(g.picture));
    EXPECT_EQ(foreground(12, g.left + 1), 15);
    EXPECT_EQ(background(12, g.left + 1), 4);
    // Past the frame and three blanks, the prompt, and the blank askFileName adds itself. The
    // first case gives 8 + 4 + 47 + 1 = 60.
    int cursor = g.left + 4 + static_cast<int>(std::string(g.prompt).size()) + 1;
    EXPECT_EQ(cellAt(13, cursor).character, 219);
    EXPECT_TRUE(console::blinks(cellAt(13, cursor).attribute));
}

// 65 is an odd width and checks the rounding, 7.5 to 8; 74 is even and gives exactly 3.
INSTANTIATE_TEST_SUITE_P(
    Prompts, FileNameBox,
    testing::Values(Geometry{"Enter name of trained network file to be used: ", 65, 8, R"(
       ╔═══════════════════════════════════════════════════════════════╗
       ║                                                               ║
       ║   Enter name of trained network file to be used:  █           ║
       ║                                                               ║
       ╚═══════════════════════════════════════════════════════════════╝
)"},
                    Geometry{"Enter name of worksheet with TESTDATA / RESULTS ranges: ", 74, 3, R"(
  ╔════════════════════════════════════════════════════════════════════════╗
  ║                                                                        ║
  ║   Enter name of worksheet with TESTDATA / RESULTS ranges:  █           ║
  ║                                                                        ║
  ╚════════════════════════════════════════════════════════════════════════╝
)"}));

// Keys as typed, each set ended by Enter, and the answer they should give.
struct Typing {
    const char* keys;
    const char* answer;
};

class FileNameKeys : public testkit::HeadlessTest, public testing::WithParamInterface<Typing> {};

TEST_P(FileNameKeys, GiveTheAnswer) {
    headless::pushKeys(GetParam().keys);
    auto answer = environment::askFileName("Name: ");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FileNameKeys,
    testing::Values(Typing{"ab1\r", "AB1"}, Typing{"\r", ""},
                    Typing{"a:. b\r", "AB"},              // ":", "." and a blank ignored
                    Typing{"abcdefghi\r", "ABCDEFGH"},    // a ninth character ignored
                    Typing{"abcdefgh\bz\r", "ABCDEFGZ"},  // Backspace works at eight
                    Typing{"\b\bx\r", "X"},               // Backspace on nothing
                    Typing{"/[\\]^_`{\r", "/[\\]^_`"}));  // "{" is above 122

TEST_F(Boxes, ExtendedKeyIsIgnored) {
    // The length is given because the text holds a NUL, which would otherwise end it after "a".
    // NUL and "K" make one extended key, so the "K" must not turn up in the answer.
    headless::pushKeys(std::string_view("a\0Kb\r", 5));
    auto answer = environment::askFileName("Name: ");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "AB");
}

TEST_F(Boxes, BackspaceBlanksTheOldCursorCell) {
    headless::pushKeys("ab\b");
    EXPECT_THROW(environment::askFileName("Name: "), headless::ScriptEnded);
    int left = environment::boxLeftColumn(6 + 18);
    // The frame and three blanks, the prompt's 6 characters and one blank: column 39 for a box
    // starting at 28.
    int answerColumn = left + 4 + 6 + 1;
    EXPECT_EQ(cellAt(13, answerColumn).character, 'A');
    EXPECT_EQ(cellAt(13, answerColumn + 1).character, 219);
    EXPECT_EQ(cellAt(13, answerColumn + 2).character, 219);  // the old cursor, now red on red
    EXPECT_EQ(foreground(13, answerColumn + 2), 4);
    EXPECT_EQ(background(13, answerColumn + 2), 4);
}

TEST_F(Boxes, EscAndEnterAtTheirBox) {
    headless::pushKeys("ab\x1b");
    EXPECT_FALSE(environment::askFileName("Name: ").has_value());
    // 201 is the top left corner of the double frame.
    EXPECT_EQ(cellAt(11, environment::boxLeftColumn(24)).character, 201);  // left standing
    // The second prompt has the same width and so covers the box that Esc left.
    headless::pushKeys("\r");
    EXPECT_TRUE(environment::askFileName("Name: ").has_value());
    EXPECT_EQ(cellAt(11, environment::boxLeftColumn(24)).character, 0);  // blanked: work area again
    EXPECT_EQ(background(11, environment::boxLeftColumn(24)), 3);
}

TEST_F(Boxes, MessageBoxUntilAKey) {
    const std::string text = "Network feedforward results stored in RESULTS.WKS file.";
    EXPECT_EQ(environment::boxLeftColumn(63), 8);  // 40 - 31.5 = 8.5, to even
    EXPECT_THROW(environment::showMessage(text), headless::ScriptEnded);
    EXPECT_EQ(testkit::screenRows(11, 15), testkit::drawn(R"(
       ╔═════════════════════════════════════════════════════════════╗
       ║                                                             ║
       ║   Network feedforward results stored in RESULTS.WKS file.   ║
       ║                                                             ║
       ╚═════════════════════════════════════════════════════════════╝
)"));

    // The first half ended with the box still up, so the second starts from a reset console.
    headless::reset();
    headless::pushKeys("x");  // a key typed before the box dismisses it at once
    environment::showMessage(text);
    // The one key was used up by the message and not flushed, as EarlyKeys::Count is the default.
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_EQ(cellAt(11, 8).character, 0);
    // Cyan inside the box's former area shows that eraseBox has run; the box itself was red.
    EXPECT_EQ(background(13, 40), 3);
}

// The text is one character over the limit of 70. On a single line the box would be 79 wide and
// start at column 0, off the screen; broken after 57 characters it is 65 wide and starts at column
// 8.
TEST_F(Boxes, LongMessageIsBrokenIntoTwoLinesInsideTheScreen) {
    const std::string text =
        "RESULTS.WKS failed...check TESTDATA and RESULTS ranges of ABCDEFGH.WKS.";  // 71
    EXPECT_THROW(environment::showMessage(text), headless::ScriptEnded);
    const std::string first = "RESULTS.WKS failed...check TESTDATA and RESULTS ranges of";
    int width = static_cast<int>(first.size()) + 8;
    int left = environment::boxLeftColumn(width);
    EXPECT_GE(left, 1);
    EXPECT_EQ(testkit::screenRows(11, 15), testkit::drawn(R"(
       ╔═══════════════════════════════════════════════════════════════╗
       ║                                                               ║
       ║   RESULTS.WKS failed...check TESTDATA and RESULTS ranges of   ║
       ║   ABCDEFGH.WKS.                                               ║
       ╚═══════════════════════════════════════════════════════════════╝
)"));
}

TEST_F(Boxes, WorkspaceBlankedBetweenTheRules) {
    // Marks on the rows just outside rows 4 to 22 must survive, while the one inside must go.
    console::printAt(3, 5, "rule");
    console::printAt(23, 5, "rule");
    console::printAt(10, 5, "old");
    environment::clearWorkspace();
    EXPECT_EQ(headless::textAt(3, 5, 4), "rule");
    EXPECT_EQ(headless::textAt(23, 5, 4), "rule");
    EXPECT_EQ(cellAt(10, 5).character, 0);
    // The last cell of the area, and below it the first, show that the whole span is covered.
    EXPECT_EQ(background(22, 80), 3);
    EXPECT_EQ(foreground(4, 1), 15);
    EXPECT_EQ(console::screen().cursorRow, 4);
    EXPECT_EQ(console::screen().cursorColumn, 1);
}

}  // namespace
