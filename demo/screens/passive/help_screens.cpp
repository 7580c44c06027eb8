/*
 * Shows four pages of help text in one layout. Each public function passes its heading, the
 * heading's column and its lines to showHelpScreen, which draws the title, clears the work area in
 * white on blue, prints the text, lays the frame over it and returns after a key. No state is kept
 * here between pages, so they can be shown in any order.
 */
#include "demo/screens/passive/passive_screens.h"

#include "console/console.h"
#include "demo/screens/frame.h"

#include <initializer_list>
#include <string>

namespace demo {
namespace {

// The body has rows 11 to 22, between the divider on row 9 and the frame's bottom on row 23. That
// is 12 lines at most: a thirteenth would be overprinted by the frame.
constexpr int kFirstBodyRow = 11;
// After the indent a line has room for 72 characters before the frame at column 80; the longest
// here has 66 and ends at column 73.
constexpr const char* kIndent = "       ";  // the body starts at column 8

// One help screen: the heading in the band above the divider, the body below it.
void showHelpScreen(int headingColumn, const char* heading,
                    std::initializer_list<const char*> body) {
    drawTitleLines();
    // drawTitleLines leaves white on black, so blue is set only now and the title rows stay black.
    console::setColour(15, 1, 0);
    clearWorkArea();
    console::printAt(7, headingColumn, heading);
    console::locate(kFirstBodyRow, 1);
    for (const char* line : body)
        console::printText(std::string(kIndent) + line, console::Ending::LineEnd);
    // The frame comes after the body, whose lines start with blanks at column 1 and would wipe out
    // the left side of a frame already drawn.
    drawMainFrame();
    drawFrameDivider(9);
    // Flushing right before the wait keeps keys typed while the page was being drawn from
    // dismissing it unread.
    flushKeys();
    waitForKey();
}

}  // namespace

// Eleven strings, the empty ones included, take rows 11 to 21.
void IntroductionScreen() {
    showHelpScreen(35, "INTRODUCTION",
                   {
                       "Congratulations! You have just become the proud parent of a baby",
                       "neural network. Like every newborn it is eager to learn, and it",
                       "wants to begin right away.",
                       "",
                       "Its first lesson is the one every young artist learns: how the",
                       "whole rainbow of colours comes from the three primary colours,",
                       "blue, red and yellow.",
                       "",
                       "Watch your network as it masters the lesson. Quiz it from time to",
                       "time to see how well it is doing, and be sure to praise it when it",
                       "gets the colours right.",
                   });
}

// The twelfth string is empty and prints only the indent on row 22, the last row above the frame's
// bottom.
void WhoCaresScreen() {
    showHelpScreen(36, "WHO CARES?",
                   {
                       "Neural networks are a building block of machine intelligence.",
                       "They already help computers to understand speech and images.",
                       "",
                       "This program shows you, on an intuitive level, how a simple",
                       "network learns to recognise patterns. It also sets out the",
                       "mathematics step by step, so that non-mathematicians can follow.",
                       "",
                       "Teaching a network to mix colours may look like a trivial task,",
                       "but the very same kind of network can find the patterns hidden in",
                       "many other kinds of data: sounds, pictures, prices, measurements",
                       "and much more.",
                       "",
                   });
}

void UsingThisProgramScreen() {
    showHelpScreen(33, "USING THIS PROGRAM",
                   {
                       "Convince yourself by observation that a network really learns.",
                       "First randomize the weights and test the network: it can only",
                       "guess. Then train it for a few cycles and test it again. Train it",
                       "for a few hundred cycles more and test it once again.",
                       "",
                       "Interrupt the training now and then to look at the numerical and",
                       "graphical analysis screens and see what is changing inside.",
                       "",
                       "Load the standard weights and study how a trained network answers.",
                       "Finally, let the network train for long periods: with patience it",
                       "finds good weights of its own.",
                   });
}

// The heading's 22 characters run from column 30 to 51, which leaves 29 columns free on either
// side.
void LearningTheAlgorithmScreen() {
    showHelpScreen(30, "LEARNING THE ALGORITHM",
                   {
                       "All the mathematics of the learning algorithm is gathered in",
                       "numerical analysis screens 4 to 7, with the numbers filled in.",
                       "",
                       "Most of it is nothing more than multiplication and addition.",
                       "",
                       "Screens 4 and 5 use the same equation. Its only advanced part is",
                       "the exponential function, EXP, which turns the vector sum into a",
                       "transfer value between 0 and 1.",
                       "",
                       "The manual shows a graph of the transfer function and a diagram",
                       "for each numerical analysis screen; keep it at hand as you go.",
                   });
}

}  // namespace demo
