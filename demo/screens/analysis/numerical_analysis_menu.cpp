/*
 * Shows the menu of the seven numerical screens and opens the one whose digit is pressed, handing
 * on the network state. Each screen is a function pointer in kItems, and the menu is drawn afresh
 * when it returns. Esc ends the loop.
 */
#include "demo/screens/analysis/analysis_screens.h"

#include "console/console.h"
#include "demo/screens/frame.h"

namespace demo {
namespace {

struct MenuItem {
    int row;
    const char* text;
    void (*open)(const NetworkState&);
};

// The key digit minus '1' is the index here, so the order must follow the printed numbers, and the
// '7' in the key test must follow the length.
constexpr MenuItem kItems[] = {
    {9, "[1] TRANSFER VALUES OF NEURONS", TransferValuesScreen},
    {11, "[2] CONNECTION WEIGHTS BETWEEN NEURONS", ConnectionWeightsScreen},
    {13, "[3] CHANGES IN CONNECTION WEIGHTS", WeightChangesScreen},
    {15, "[4] CALCULATION OF MIDDLE NEURON TRANSFER VALUES", MiddleTransferCalculation},
    {17, "[5] CALCULATION OF OUTPUT NEURON TRANSFER VALUES", OutputTransferCalculation},
    {19, "[6] CALCULATION OF OUTPUT LAYER WEIGHT CHANGES", OutputChangeCalculation},
    {21, "[7] CALCULATION OF INTPUT LAYER WEIGHT CHANGES", InputChangeCalculation},
};

void drawMenu() {
    console::setColour(15, 1, 0);
    clearWorkArea();
    drawMainFrame();
    drawFrameDivider(7);
    console::printAt(6, 26, "NUMERICAL ANALYSIS OF NETWORK");
    for (const MenuItem& item : kItems) console::printAt(item.row, 17, item.text);
}

}  // namespace

void NumericalAnalysisMenu(const NetworkState& state) {
    // Armed once before the loop, not again after each screen.
    console::onError(kWeightSizeFailure);
    for (;;) {
        drawMenu();
        flushKeys();
        const MenuItem* chosen = nullptr;
        while (chosen == nullptr) {
            const std::string key = console::waitKey();
            if (key == "\x1b") return;
            if (key.size() == 1 && key[0] >= '1' && key[0] <= '7') chosen = &kItems[key[0] - '1'];
        }
        chosen->open(state);
    }
}

}  // namespace demo
