/*
 * Starts the console and, unless that already settled the exit status, runs the training program.
 */
#include "console/console.h"
#include "environment/train/train_run.h"

int main(int argc, char** argv) {
    int status = 0;
    if (!console::start(argc, argv,
                        {"train", "1.0", "Trains a network file on the records it holds."}, status))
        return status;
    return environment::runTrain();
}
