/*
 * Drives the name box, the message box and the work area's clearing on a headless console, then
 * compares screen cells. Keys are queued first and the box is called after them. When the keys run
 * out while a box still waits, ScriptEnded is thrown, which lets a test look at a box that is
 * still up. The console is shared state, so each fixture resets it before a test. Columns count
 * from 1 to 80, and edges are compared by character number, such as 201 for the upper left corner.
 */
#include "environment/screens/boxes.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace headless = console::headless;

const console::Cell& cell(int row, int column) { return console::screen().at(row, column); }
int foreground(int row, int column) { return console::foregroundOf(cell(row, column).attribute); }
int background(int row, int column) { return console::backgroundOf(cell(row, column).attribute); }

class Boxes : public testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        headless::setIdleLimit(1.0);
    }
};

// A prompt, the box width it leads to, and the columns of the box's two sides. The width is the
// prompt's length plus 18: the first prompt below has 47 characters, which makes 65, and a box
// from column 8 ends at 8 + 65 - 1 = 72.
struct Geometry {
    const char* prompt;
    int width, left, right;
};

class FileNameBox : public testing::TestWithParam<Geometry> {
protected:
    void SetUp() override {
        headless::reset();
        headless::setIdleLimit(1.0);
    }
};

TEST_P(FileNameBox, SitsWhereItsWidthPutsIt) {
    const Geometry& g = GetParam();
    // The column is 40 less half the width, with a half going to the even number: 65 gives 7.5 and
    // so 8, while 74 gives 3 exactly.
    EXPECT_EQ(environment::boxLeftColumn(g.width), g.left);
    EXPECT_THROW(environment::askFileName(g.prompt), headless::ScriptEnded);  // the box stays up
    EXPECT_EQ(cell(11, g.left).character, 201);
    EXPECT_EQ(cell(11, g.right).character, 187);
    EXPECT_EQ(cell(15, g.left).character, 200);
    EXPECT_EQ(cell(15, g.right).character, 188);
    EXPECT_EQ(cell(13, g.left).character, 186);
    EXPECT_EQ(cell(13, g.right).character, 186);
    // The top edge has to stop at its corner and not run on to the right.
    EXPECT_NE(cell(11, g.right + 1).character, 205);
    EXPECT_EQ(headless::textAt(13, g.left + 4, static_cast<int>(std::string(g.prompt).size())),
              g.prompt);
    EXPECT_EQ(foreground(12, g.left + 1), 15);
    EXPECT_EQ(background(12, g.left + 1), 4);
    // One column stays free between the prompt and the cursor. For the first prompt that is 8 + 4
    // + 47 + 1 = 60.
    int cursor = g.left + 4 + static_cast<int>(std::string(g.prompt).size()) + 1;
    EXPECT_EQ(cell(13, cursor).character, 219);
    EXPECT_TRUE(console::blinks(cell(13, cursor).attribute));
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, FileNameBox,
    testing::Values(Geometry{"Enter name of trained network file to be used: ", 65, 8, 72},
                    Geometry{"Enter name of worksheet with TESTDATA / RESULTS ranges: ", 74, 3, 76}));

// Keys as typed and the name they give. Each script ends with Enter, because Esc would give no
// name to compare.
struct Typing {
    const char* keys;
    const char* answer;
};

class FileNameKeys : public testing::TestWithParam<Typing> {
protected:
    void SetUp() override {
        headless::reset();
        headless::setIdleLimit(1.0);
    }
};

TEST_P(FileNameKeys, GiveTheAnswer) {
    headless::pushKeys(GetParam().keys);
    auto answer = environment::askFileName("Name: ");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, GetParam().answer);
}

// Letters come back in upper case. The last case walks the edges of what is taken: "/" (47) comes
// right after the ignored "." (46), and the characters 91 to 96 between "Z" and "a" stay as they
// are. ":" lies inside that span and is still refused.
INSTANTIATE_TEST_SUITE_P(
    Keys, FileNameKeys,
    testing::Values(Typing{"ab1\r", "AB1"},
                    Typing{"\r", ""},
                    Typing{"a:. b\r", "AB"},                     // ":", "." and a blank ignored
                    Typing{"abcdefghi\r", "ABCDEFGH"},           // a ninth character ignored
                    Typing{"abcdefgh\bz\r", "ABCDEFGZ"},         // Backspace works at eight
                    Typing{"\b\bx\r", "X"},                      // Backspace on nothing
                    Typing{"/[\\]^_`{\r", "/[\\]^_`"}));        // "{" is above 122

TEST_F(Boxes, ExtendedKeyIsIgnored) {
    // The length is given because the text holds a zero, where a plain C string would end. The
    // zero and the K after it are one extended key, so the K must not turn up in the name.
    headless::pushKeys(std::string_view("a\0Kb\r", 5));
    auto answer = environment::askFileName("Name: ");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "AB");
}

TEST_F(Boxes, BackspaceBlanksTheOldCursorCell) {
    headless::pushKeys("ab\b");
    EXPECT_THROW(environment::askFileName("Name: "), headless::ScriptEnded);
    int left = environment::boxLeftColumn(6 + 18);
    // The box is 24 wide and starts in column 28, so "A" stands in column 39. The cursor was in 41
    // after "B" and goes back to 40.
    int answerColumn = left + 4 + 6 + 1;
    EXPECT_EQ(cell(13, answerColumn).character, 'A');
    EXPECT_EQ(cell(13, answerColumn + 1).character, 219);
    EXPECT_EQ(cell(13, answerColumn + 2).character, 219);  // the old cursor, now red on red
    EXPECT_EQ(foreground(13, answerColumn + 2), 4);
    EXPECT_EQ(background(13, answerColumn + 2), 4);
}

// Esc gives nullopt, which callers can tell from the empty name that Enter gives. The second call
// draws its box over the one left standing, so its Enter clears both.
TEST_F(Boxes, EscAndEnterAtTheirBox) {
    headless::pushKeys("ab\x1b");
    EXPECT_FALSE(environment::askFileName("Name: ").has_value());
    EXPECT_EQ(cell(11, environment::boxLeftColumn(24)).character, 201);  // left standing
    headless::pushKeys("\r");
    EXPECT_TRUE(environment::askFileName("Name: ").has_value());
    EXPECT_EQ(cell(11, environment::boxLeftColumn(24)).character, 0);    // blanked: work area again
    EXPECT_EQ(background(11, environment::boxLeftColumn(24)), 3);
}

TEST_F(Boxes, MessageBoxUntilAKey) {
    // 55 characters and 4 columns on either side make a width of 63, so the box reaches from
    // column 8 to 70.
    const std::string text = "Network feedforward results stored in RESULTS.WKS file.";
    EXPECT_EQ(environment::boxLeftColumn(63), 8);  // 40 - 31.5 = 8.5, to even
    EXPECT_THROW(environment::showMessage(text), headless::ScriptEnded);
    EXPECT_EQ(cell(11, 8).character, 201);
    EXPECT_EQ(cell(11, 70).character, 187);
    EXPECT_EQ(headless::textAt(13, 12, 55), text);

    // The exception left the first box on the screen, so the second half starts over.
    headless::reset();
    headless::pushKeys("x");  // a key typed before the box dismisses it at once
    environment::showMessage(text);
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_EQ(cell(11, 8).character, 0);
    EXPECT_EQ(background(13, 40), 3);
}

TEST_F(Boxes, MessageBoxAsAPicture) {
    EXPECT_THROW(environment::showMessage("Network feedforward results stored in RESULTS.WKS file."),
                 headless::ScriptEnded);
    // Whole 80-column rows are compared, so a stray character beside the box fails the test too.
    // Colours are not part of the picture.
    const std::vector<std::string> picture = {
        "       ╔═════════════════════════════════════════════════════════════╗          ",
        "       ║                                                             ║          ",
        "       ║   Network feedforward results stored in RESULTS.WKS file.   ║          ",
        "       ║                                                             ║          ",
        "       ╚═════════════════════════════════════════════════════════════╝          ",
    };
    std::vector<std::string> shown;
    for (int row = 11; row <= 15; ++row) shown.push_back(headless::rowText(row));
    EXPECT_EQ(shown, picture);
}

TEST_F(Boxes, LongMessageIsBrokenIntoTwoLinesInsideTheScreen) {
    // On one line this would need 71 + 8 = 79 columns, and 40 - 39.5 = 0.5 would put the left side
    // in column 0, off the screen.
    const std::string text =
        "RESULTS.WKS failed...check TESTDATA and RESULTS ranges of ABCDEFGH.WKS.";  // 71
    EXPECT_THROW(environment::showMessage(text), headless::ScriptEnded);
    const std::string first = "RESULTS.WKS failed...check TESTDATA and RESULTS ranges of";
    // The longer line sets the width: 57 + 8 = 65. The blank at the break belongs to neither line.
    int width = static_cast<int>(first.size()) + 8;
    int left = environment::boxLeftColumn(width);
    EXPECT_GE(left, 1);
    EXPECT_EQ(cell(11, left).character, 201);
    EXPECT_EQ(cell(11, left + width - 1).character, 187);
    EXPECT_EQ(headless::textAt(13, left + 4, static_cast<int>(first.size())), first);
    EXPECT_EQ(headless::textAt(14, left + 4, 13), "ABCDEFGH.WKS.");
}

// Rows 4 to 22 are cleared, while 3 and 23 right beside them must keep their text. The colours are
// checked at two opposite corners, and the cursor has to end at the upper left one.
TEST_F(Boxes, WorkspaceBlankedBetweenTheRules) {
    console::printAt(3, 5, "rule");
    console::printAt(23, 5, "rule");
    console::printAt(10, 5, "old");
    environment::clearWorkspace();
    EXPECT_EQ(headless::textAt(3, 5, 4), "rule");
    EXPECT_EQ(headless::textAt(23, 5, 4), "rule");
    EXPECT_EQ(cell(10, 5).character, 0);
    EXPECT_EQ(background(22, 80), 3);
    EXPECT_EQ(foreground(4, 1), 15);
    EXPECT_EQ(console::screen().cursorRow, 4);
    EXPECT_EQ(console::screen().cursorColumn, 1);
}

}  // namespace
