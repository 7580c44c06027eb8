/*
 * Exits with the status from console::start when that returns false, else runs the dialog and then
 * center.
 */
#include "console/console.h"
#include "environment/create/create_run.h"

int main(int argc, char** argv) {
    int status = 0;
    if (!console::start(
            argc, argv,
            {"create", "1.0", "Makes a network file from a worksheet's TRAINDATA range."}, status))
        return status;
    return environment::runCreate();
}
