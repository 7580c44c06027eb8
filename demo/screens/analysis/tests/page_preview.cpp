// Prints a graphics page as the terminal host shows it (braille), to look at:
//   demo_page_preview logo      the logo
//   demo_page_preview 1 ... 6   the history graph of that menu key, from the files in the current
//   folder
#include "demo/screens/analysis/analysis_screens.h"
#include "demo/screens/passive/tests/screen_fixture.h"
#include "screenlib/logo.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "logo";
    console::headless::reset();
    console::headless::setIdleLimit(0.1);
    if (what == "logo") {
        environment::drawLogo();
    } else if (what.size() == 1 && what[0] >= '1' && what[0] <= '6') {
        try {
            demo::HistoryGraph(static_cast<demo::HistorySeries>(what[0] - '0'));
        } catch (const console::headless::ScriptEnded&) {
            // The graph waits for a key that never comes: the page is up.
        } catch (const console::Failure& failure) {
            std::cerr << "failure: " << failure.what() << "\n";
            return 1;
        }
    } else {
        std::cerr << "usage: demo_page_preview logo | 1-6\n";
        return 2;
    }
    std::cout << demo::testing::pageAsBraille(console::screen());
}
