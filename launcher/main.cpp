/*
 * Starts the console for START and returns the status of runStart, or the one console::start set
 * when it declined.
 */
#include "console/console.h"
#include "launcher/launcher.h"

int main(int argc, char** argv) {
    int status = 0;
    if (!console::start(argc, argv,
                        {"START", "1.0",
                         "Shows the title screen, draws the application environment's frame and "
                         "starts its menu program center."},
                        status)) {
        return status;
    }
    return launcher::runStart();
}
