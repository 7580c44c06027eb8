// Started by runProgram in the tests: prints the first row of the screen it starts on.
#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include <cstdio>

int main(int argc, char** argv) {
    int status = 0;
    if (!console::start(argc, argv, {"READER", "1", "Prints the first row of its screen."}, status))
        return status;
    std::printf("%s|%d,%d\n", console::headless::rowText(1).c_str(), console::screen().cursorRow,
                console::screen().cursorColumn);
    return 0;
}
