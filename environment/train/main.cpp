/*
 * Runs train as a command when the arguments ask for it, telling it whether standard output is a
 * terminal, and otherwise on the console; if the console does not start, its status is the exit
 * code.
 */
#include "command_line/arguments.h"
#include "console/console.h"
#include "environment/train/train_command.h"
#include "environment/train/train_run.h"

#include <unistd.h>
#include <iostream>

int main(int argc, char** argv) {
    if (command_line::isCommandLine(argc, argv))
        return environment::runTrainCommand(std::vector<std::string>(argv + 1, argv + argc),
                                            std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1);
    int status = 0;
    if (!console::start(argc, argv,
                        {"train", "1.0", "Trains a network file on the records it holds."}, status))
        return status;
    return environment::runTrain();
}
