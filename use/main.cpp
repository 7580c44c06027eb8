/*
 * Starts the console and then hands over to the use run; when the start returns false, its status
 * becomes the exit code.
 */
#include "console/console.h"
#include "use/use_run.h"

int main(int argc, char** argv) {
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
