/*
 * Tests the history graphs and their menu on a headless console: small history files are written,
 * a screen runs on scripted keys, and the pixels, texts, console mode and armed handler are
 * compared. A graph given no key ends in ScriptEnded, which leaves its page up for plottedPoints
 * to read. With n values, value i belongs at x = i * 624 / n + 5, and y runs from 185 at the
 * minimum of the scale to 35 at its maximum. After a headless::reset the idle limit is set again
 * before such a graph is shown.
 */
#include "demo/screens/analysis/analysis_screens.h"

#include "demo/screens/frame.h"
#include "demo/screens/passive/tests/screen_fixture.h"

#include <fstream>
#include <string>
#include <vector>

namespace demo {
namespace {

using namespace demo::testing;
namespace headless = console::headless;

using HistoryGraphs = ScreenTest;

// Replaces a file of the same name in the working directory. Binary mode keeps the line ends as
// given, and the stream is a temporary, so it is closed and the text written out before a graph
// opens the file.
void writeHistory(const char* name, const std::string& lines) {
    std::ofstream(name, std::ios::binary) << lines;
}

// A pixel position. y grows downwards, so the larger value of a series has the smaller y.
struct Point {
    int x, y;
};

// Every pixel set inside the frame (below the line at y = 21), left to right.
std::vector<Point> plottedPoints() {
    // x runs in the outer loop, which gives the order expectPoints compares by. The bounds leave
    // out the page's edges, where the frame is drawn.
    std::vector<Point> points;
    for (int x = 1; x < console::kPageWidth - 1; ++x)
        for (int y = 22; y < console::kPageHeight - 1; ++y)
            if (console::screen().pixel(x, y)) points.push_back({x, y});
    return points;
}

// Shows the graph and leaves it up: with no key to end it, the script runs out on its wait.
void showGraphAndStop(HistorySeries series) {
    EXPECT_THROW(HistoryGraph(series), headless::ScriptEnded);
    EXPECT_EQ(console::screen().mode, 2);
}

// The sizes are asserted first, so the loop cannot read past the end of either list. A failed
// ASSERT leaves just this helper, and the calling test goes on.
void expectPoints(const std::vector<Point>& expected) {
    const std::vector<Point> points = plottedPoints();
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].x, expected[i].x) << "point " << i;
        EXPECT_EQ(points[i].y, expected[i].y) << "point " << i;
    }
}

// The steps in x are 624 / 3 = 208, which gives 213, 421 and 629. The scale runs from .1 to .3, so
// .2 lies half way, at y = 110.
TEST_F(HistoryGraphs, ThreeValuesPlotAcrossThePage) {
    writeHistory("GRAPHS1", ".1\r\n.3\r\n.2\r\n");
    showGraphAndStop(HistorySeries::InputLayerWeight);
    expectPoints({{213, 185}, {421, 35}, {629, 110}});
    EXPECT_TRUE(showsAt(25, 3, "MINIMUM = +0.1000"));
    EXPECT_TRUE(showsAt(25, 66, "CYCLES =    3"));
    EXPECT_TRUE(showsAt(4, 3, "MAXIMUM = +0.3000"));
    EXPECT_TRUE(showsAt(4, 55, "INPUT LAYER WEIGHT (1,1)"));
    EXPECT_TRUE(showsAt(2, 5, kNoticeLine));
    EXPECT_EQ(console::armedHandler(), kAdapterAbsent);
    // The frame: the page's edges and the line under the texts.
    for (int x : {0, 320, 639}) {
        EXPECT_TRUE(console::screen().pixel(x, 0));
        EXPECT_TRUE(console::screen().pixel(x, 21));
        EXPECT_TRUE(console::screen().pixel(x, 199));
    }
    for (int y : {0, 100, 199}) {
        EXPECT_TRUE(console::screen().pixel(0, y));
        EXPECT_TRUE(console::screen().pixel(639, y));
    }
}

// Four values are enough for a graph, so the one key must be taken by the graph's own wait, and
// the console must be back in text mode afterwards.
TEST_F(HistoryGraphs, AKeyReturnsToTheTextScreen) {
    writeHistory("GRAPHS4", ".5\r\n.6\r\n.7\r\n.8\r\n");
    headless::pushKeys("k");
    HistoryGraph(HistorySeries::OutputTransfer);
    EXPECT_EQ(console::screen().mode, 0);
    EXPECT_EQ(headless::pendingKeys(), 0u);
}

// The cases go from an empty file to two values, one short of the least that is plotted. The reset
// at the head of the loop drops the z left over from the case before.
TEST_F(HistoryGraphs, FewerThanThreeValuesShowTheEmptyNotice) {
    for (const char* lines : {"", "\r\n", ".5\r\n", ".5\r\n.25\r\n"}) {
        SCOPED_TRACE(lines);
        headless::reset();
        writeHistory("GRAPHS2", lines);
        headless::pushKeys("kz");
        HistoryGraph(HistorySeries::MiddleTransfer);
        EXPECT_EQ(headless::pendingKeys(), 1u) << "one key ends the notice";
        EXPECT_EQ(console::screen().mode, 0);
        EXPECT_TRUE(showsAt(13, 29, "GRAPHICS FILES ARE EMPTY."));
        EXPECT_EQ(codeAt(9, 18), 201) << "inside the message box";
        EXPECT_EQ(console::armedHandler(), kNoHandler) << "the graph arms nothing before its page";
    }
}

// If the leading 0 took part in the scale, the minimum would read +0.0000 instead of +0.2000. It
// still counts as a cycle, so the second of four values lands at 2 * 624 / 4 + 5 = 317.
TEST_F(HistoryGraphs, ErrorGraphsScanFromTheSecondValueAndSkipZeros) {
    // A fresh history's lagging 0 first; a later 0 leaves a gap but still counts for the scale.
    writeHistory("ERRFUNC", "0\r\n.4\r\n.2\r\n.3\r\n");
    showGraphAndStop(HistorySeries::AverageError);
    expectPoints({{317, 35}, {473, 185}, {629, 110}});
    EXPECT_TRUE(showsAt(25, 3, "MINIMUM = +0.2000"));
    EXPECT_TRUE(showsAt(4, 3, "MAXIMUM = +0.4000"));
    EXPECT_TRUE(showsAt(4, 65, " AVERAGE ERROR"));

    headless::reset();
    headless::setIdleLimit(1.0);
    writeHistory("MAXERR", "0\r\n.4\r\n0\r\n.2\r\n.4\r\n");
    showGraphAndStop(HistorySeries::MaximumError);
    // x = i * 624 / 5 + 5 for i = 2, 4, 5; the 0 of i = 3 is the minimum of the scale.
    expectPoints({{255, 35}, {504, 110}, {629, 35}});
    EXPECT_TRUE(showsAt(25, 3, "MINIMUM = +0.0000"));
    EXPECT_TRUE(showsAt(25, 66, "CYCLES =    5"));
}

// The scale comes from .4 and .2 alone, and a point that falls off the page is left out, not moved
// to the edge.
TEST_F(HistoryGraphs, AnErrorGraphsFirstValueIsPlottedOnTheLaterScale) {
    writeHistory("MAXERR", ".6\r\n.4\r\n.2\r\n");
    showGraphAndStop(HistorySeries::MaximumError);
    // .6 lies above the scale of .2 to .4: y = 185 - 2 x 150 is off the page.
    expectPoints({{421, 35}, {629, 185}});
}

// Unlike in the error graphs, the first value counts for the scale and a 0 is plotted: here it is
// the minimum and lies at y = 185.
TEST_F(HistoryGraphs, ValueGraphsPlotZerosAndScaleOnTheirOwnValues) {
    writeHistory("GRAPHS2", "0\r\n.5\r\n1\r\n");
    showGraphAndStop(HistorySeries::MiddleTransfer);
    expectPoints({{213, 185}, {421, 110}, {629, 35}});

    headless::reset();
    headless::setIdleLimit(1.0);
    writeHistory("GRAPHS3", "2.5\r\n2\r\n3\r\n");
    showGraphAndStop(HistorySeries::OutputLayerWeight);
    // This series has a second place before the point in its format, hence the extra blank after
    // the equals sign.
    EXPECT_TRUE(showsAt(25, 3, "MINIMUM =  +2.0000"));
    EXPECT_TRUE(showsAt(4, 3, "MAXIMUM =  +3.0000"));
    EXPECT_TRUE(showsAt(4, 54, "OUTPUT LAYER WEIGHT (1,1)"));
}

// One place before the point is too few for -12.5, so it is written after a percent sign, while
// +4.0000 fits its field.
TEST_F(HistoryGraphs, BoundsTooWideForTheirFormatOverflow) {
    writeHistory("GRAPHS1", "-12.5\r\n3\r\n4\r\n");
    showGraphAndStop(HistorySeries::InputLayerWeight);
    EXPECT_TRUE(showsAt(25, 13, "%-12.5000"));
    EXPECT_TRUE(showsAt(4, 13, "+4.0000"));

    // A scale wider than single precision holds: the points it cannot place are left out.
    headless::reset();
    headless::setIdleLimit(1.0);
    writeHistory("GRAPHS1", "3E+38\r\n-3E+38\r\n0\r\n");
    showGraphAndStop(HistorySeries::InputLayerWeight);
    // The range of 6E+38 is infinite in single precision. The minimum and the 0 then lie a
    // fraction 0 above the bottom, at y = 185, while the maximum gives infinity over infinity,
    // which is not a number and has no place on the page.
    expectPoints({{421, 185}, {629, 185}});
    EXPECT_TRUE(showsAt(25, 13, "%-3"));
    EXPECT_TRUE(showsAt(4, 13, "%+3"));
    EXPECT_TRUE(showsAt(4, 55, "INPUT LAYER WEIGHT (1,1)")) << "the bound leaves the title";
    EXPECT_TRUE(showsAt(25, 66, "CYCLES =    3"));
}

// Minimum and maximum are equal, so there is no range to divide by; the points go to y = 110, half
// way between 35 and 185.
TEST_F(HistoryGraphs, AFlatSeriesLiesOnTheMiddleLine) {
    writeHistory("GRAPHS4", ".7\r\n.7\r\n.7\r\n.7\r\n");
    showGraphAndStop(HistorySeries::OutputTransfer);
    expectPoints({{161, 110}, {317, 110}, {473, 110}, {629, 110}});
    EXPECT_TRUE(showsAt(25, 3, "MINIMUM = +0.7000"));
    EXPECT_TRUE(showsAt(4, 3, "MAXIMUM = +0.7000"));
}

// The armed handler tells how far the graph got: the menu's is still armed while the file is read,
// and the graph's own is armed by the time the graphics page fails. ERRFUNC must not exist in the
// working directory when the first case runs.
TEST_F(HistoryGraphs, FailuresBeforeThePageGoToUnexpectedConditionAndAfterToAdapterAbsent) {
    headless::pushKeys("1");
    EXPECT_THROW(GraphMenu(NetworkState{}), console::Failure) << "ERRFUNC is missing";
    EXPECT_EQ(console::armedHandler(), kUnexpectedCondition);

    writeHistory("GRAPHS1", ".1\r\nabc\r\n.3\r\n");
    headless::pushKeys("3");
    EXPECT_THROW(GraphMenu(NetworkState{}), console::Failure) << "a value that is no number";
    EXPECT_EQ(console::armedHandler(), kUnexpectedCondition);
    console::closeAll();  // as the handler does

    writeHistory("GRAPHS1", ".1\r\n.2\r\n.3\r\n");
    headless::setGraphicsAvailable(false);
    headless::pushKeys("3");
    EXPECT_THROW(GraphMenu(NetworkState{}), console::Failure) << "no graphics page";
    EXPECT_EQ(console::armedHandler(), kAdapterAbsent);
}

// The two-character key is built with an explicit length because it starts with a null character,
// where a plain literal would end.
TEST_F(HistoryGraphs, MenuIgnoresOtherKeysAndLeavesOnEsc) {
    writeHistory("GRAPHS3", "1\r\n2\r\n3\r\n");
    // Graph 5 and its key, then keys no graph answers to, then Esc.
    headless::pushKeys(std::string("5k") + "07aX\r" + std::string("\0;", 2) + "\x1b");
    GraphMenu(NetworkState{});
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_EQ(console::screen().mode, 0);
    EXPECT_TRUE(showsAt(7, 17, "GRAPHICAL ANALYSIS OF NETWORK TRAINING DATA"));
    EXPECT_TRUE(showsAt(11, 17, "[1] VIEW GRAPH OF AVERAGE ERROR"));
    EXPECT_TRUE(showsAt(21, 17, "[6] VIEW GRAPH OF OUTPUT NEURON (1) TRANSFER VALUE"));
    EXPECT_EQ(codeAt(9, 1), 204);
    // The graph armed kAdapterAbsent on the way, so the menu must have armed its own handler again
    // after it returned.
    EXPECT_EQ(console::armedHandler(), kUnexpectedCondition);
}

}  // namespace
}  // namespace demo
