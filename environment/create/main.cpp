/*
 * Chooses between create's two forms: arguments that isCommandLine accepts go to runCreateCommand
 * without the program's name, and otherwise the full-screen dialog runs once console::start has
 * succeeded.
 */
#include "command_line/arguments.h"
#include "console/console.h"
#include "environment/create/create_command.h"
#include "environment/create/create_run.h"

#include <iostream>

int main(int argc, char** argv) {
    if (command_line::isCommandLine(argc, argv))
        return environment::runCreateCommand(std::vector<std::string>(argv + 1, argv + argc),
                                             std::cout, std::cerr);
    int status = 0;
    if (!console::start(
            argc, argv,
            {"create", "1.0", "Makes a network file from a worksheet's TRAINDATA range."}, status))
        return status;
    return environment::runCreate();
}
