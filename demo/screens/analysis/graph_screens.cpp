#include "demo/screens/analysis/analysis_screens.h"

#include "console/console.h"
#include "demo/screens/analysis/screen_drawing.h"
#include "demo/screens/frame.h"

#include <cmath>
#include <optional>

namespace demo {
namespace {

struct GraphInfo {
    int menuRow;
    const char* menuText;
    const char* file;
    const char* title;
    // Chosen so that the title ends in column 78: 24 characters from column 55, or 35 from column
    // 44.
    int titleColumn;
    bool errorGraph;
    const char* boundFormat;
};

// Indexed by series number minus 1, so the order has to match both HistorySeries and the digits in
// the menu texts.
constexpr GraphInfo kGraphs[] = {
    {11, "[1] VIEW GRAPH OF AVERAGE ERROR", "ERRFUNC", " AVERAGE ERROR", 65, true, "+#.####"},
    {13, "[2] VIEW GRAPH OF MAXIMUM ERROR", "MAXERR", " MAXIMUM ERROR", 65, true, "+#.####"},
    {15, "[3] VIEW GRAPH OF INPUT LAYER WEIGHT (1,1)", "GRAPHS1", "INPUT LAYER WEIGHT (1,1)", 55,
     false, "+#.####"},
    {17, "[4] VIEW GRAPH OF MIDDLE NEURON (1) TRANSFER VALUE", "GRAPHS2",
     "TRANSFER VALUE OF MIDDLE NEURON (1)", 44, false, "+#.####"},
    {19, "[5] VIEW GRAPH OF OUTPUT LAYER WEIGHT (1,1)", "GRAPHS3", "OUTPUT LAYER WEIGHT (1,1)", 54,
     false, "+##.####"},
    {21, "[6] VIEW GRAPH OF OUTPUT NEURON (1) TRANSFER VALUE", "GRAPHS4",
     "TRANSFER VALUE OF OUTPUT NEURON (1)", 44, false, "+#.####"},
};

// Both passes use this one file number; the scan closes it before plotFile opens it again.
constexpr int kFile = 1;

struct Scan {
    long valueCount = 0;
    float minimum = 0;
    float maximum = 0;
};

// First pass: counts the values and finds the bounds of the scale. Error graphs leave their first
// value (the lagging 0 of a fresh history) out of the bounds.
Scan scanFile(const GraphInfo& graph) {
    Scan scan;
    console::open(graph.file, console::FileMode::Input, kFile);
    // An empty file returns here, and a file with a single value at the next check, both with a
    // count of 0. The file is still open then; closeAll in showEmptyNotice closes it.
    if (console::endOfFile(kFile)) return scan;
    const float first = console::inputSingle(kFile);
    if (console::endOfFile(kFile)) return scan;
    scan.valueCount = 1;
    // Error graphs start from reversed bounds, so values between 0 and 1 replace both. With 0, .4,
    // .2, .3 the scale becomes .2 to .4.
    scan.minimum = graph.errorGraph ? 1.0f : first;
    scan.maximum = graph.errorGraph ? 0.0f : first;
    while (!console::endOfFile(kFile)) {
        ++scan.valueCount;
        const float v = console::inputSingle(kFile);
        if (v > scan.maximum) scan.maximum = v;
        if (v < scan.minimum) scan.minimum = v;
    }
    console::close(kFile);
    return scan;
}

constexpr float kTopY = 35.0f;
constexpr float kBottomY = 185.0f;

// The height of a value on the scale. A flat scale has no range: its value sits on the middle
// line and any other value is off the scale (not drawn).
std::optional<float> heightOf(float v, const Scan& scan) {
    if (scan.maximum == scan.minimum) {
        if (v == scan.minimum) return (kTopY + kBottomY) / 2.0f;
        return std::nullopt;
    }
    // Rows count downwards, so the minimum sits at 185 and the maximum at 35. On a scale of .1 to
    // .3 the value .2 gives 185 - .5 * 150 = 110.
    return kBottomY - (v - scan.minimum) / (scan.maximum - scan.minimum) * (kBottomY - kTopY);
}

void drawPage(const GraphInfo& graph, const Scan& scan) {
    console::setScreenMode(2);
    // A bound too wide for its format ends a blank short of the text on its right.
    console::printAt(25, 3, "MINIMUM = ");
    fieldAt(25, 13, 64, graph.boundFormat, scan.minimum);
    console::printAt(25, 66, "CYCLES = ");
    console::locate(25, 75);
    console::printUsing("####", static_cast<float>(scan.valueCount));
    console::printAt(4, 3, "MAXIMUM = ");
    fieldAt(4, 13, graph.titleColumn - 2, graph.boundFormat, scan.maximum);
    console::printAt(4, graph.titleColumn, graph.title);
    console::plot(0, 0);
    console::drawPath("R639 D199 L639 U199");
    console::plot(0, 21);
    console::drawPath("R639");
    console::printAt(2, 5, kNoticeLine);
}

// Second pass: one point per value, error graphs leaving out their zeros.
void plotFile(const GraphInfo& graph, const Scan& scan) {
    console::open(graph.file, console::FileMode::Input, kFile);
    const float count = static_cast<float>(scan.valueCount);
    for (long i = 1; i <= scan.valueCount; ++i) {
        const float v = console::inputSingle(kFile);
        // The value is skipped after it was read and i still advances, so a zero leaves a gap and
        // later points keep their places.
        if (graph.errorGraph && v == 0.0f) continue;
        // Spreads the points evenly and puts the last one at 629. Three values land at 213, 421
        // and 629.
        const float x = static_cast<float>(i) * 624.0f / count + 5.0f;
        const std::optional<float> y = heightOf(v, scan);
        // Values too far out for single precision have no place on the page either.
        if (y && std::isfinite(*y)) console::plot(x, *y);
    }
    console::close(kFile);
}

void showEmptyNotice() {
    console::closeAll();
    console::setColour(15, 1, 0);
    console::printAt(13, 29, "GRAPHICS FILES ARE EMPTY.");
    waitForKey();
}

void drawMenu() {
    console::setColour(15, 0, 0);
    console::clearScreen();
    drawTitleLines();
    console::setColour(15, 1, 0);
    clearWorkArea();
    drawMainFrame();
    drawFrameDivider(9);
    console::printAt(7, 17, "GRAPHICAL ANALYSIS OF NETWORK TRAINING DATA");
    for (const GraphInfo& graph : kGraphs) console::printAt(graph.menuRow, 17, graph.menuText);
}

}  // namespace

void HistoryGraph(HistorySeries series) {
    const GraphInfo& graph = kGraphs[static_cast<int>(series) - 1];
    console::clearScreen();
    console::setColour(15, 1, 0);
    drawTitleLines();
    drawMessageBox();
    console::setColour(31, 1);
    console::printAt(13, 35, "PLEASE WAIT...");
    console::setColour(15, 1, 0);

    const Scan scan = scanFile(graph);
    if (scan.valueCount < 3) {
        showEmptyNotice();
        return;
    }
    // Armed only now, because switching to the graphics mode is what fails without a suitable
    // adapter. Scan failures still go to the caller's handler.
    console::onError(kAdapterAbsent);
    drawPage(graph, scan);
    plotFile(graph, scan);
    flushKeys();
    waitForKey();
    console::setScreenMode(0);
}

// The state is unused, since the graphs come from the files alone.
void GraphMenu(const NetworkState&) {
    for (;;) {
        // Armed again on each round, because a graph that was shown leaves kAdapterAbsent behind.
        console::onError(kUnexpectedCondition);
        drawMenu();
        flushKeys();
        const int choice = waitForChoice(6);
        if (choice == 0) return;
        HistoryGraph(static_cast<HistorySeries>(choice));
    }
}

}  // namespace demo
