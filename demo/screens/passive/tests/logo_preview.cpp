// Prints the launcher's logo page as braille text, as the terminal host shows it.
#include "demo/screens/passive/passive_screens.h"
#include "demo/screens/passive/tests/screen_fixture.h"

#include <iostream>

int main() {
    console::headless::reset();
    demo::LogoScreen(demo::LogoForm::Launcher);
    std::cout << demo::testing::pageAsBraille(console::screen());
}
