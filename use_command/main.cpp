/*
 * Picks between two ways to run: a build with ORVALE_USE_COMMAND_LINE hands command-line arguments
 * to runUseCommand, and otherwise the full-screen run follows once console::start has succeeded.
 */
#include "console/console.h"
#include "use/use_run.h"
#ifdef ORVALE_USE_COMMAND_LINE
#include "command_line/arguments.h"
#include "use_command/use_command.h"

#include <iostream>
#endif

int main(int argc, char** argv) {
#ifdef ORVALE_USE_COMMAND_LINE
    // Tested before console::start, so a command-line pass returns without starting the console.
    if (command_line::isCommandLine(argc, argv))
        return use::runUseCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                  std::cerr);
#endif
    int status = 0;
    if (!console::start(argc, argv,
                        {"USE", "1.0",
                         "Runs a trained network file over a worksheet's TESTDATA range and saves "
                         "the answers in its RESULTS range as results.wks."},
                        status)) {
        return status;
    }
    return use::runUse();
}
