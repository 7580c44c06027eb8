/*
 * Runs the menu only when console::start returns true; otherwise the status it set becomes the
 * exit code.
 */
#include "console/console.h"
#include "environment/center/center_menu.h"

int main(int argc, char** argv) {
    int status = 0;
    if (!console::start(argc, argv,
                        {"center", "1.0", "The menu of the Orvale application environment."},
                        status))
        return status;
    return environment::runCenter();
}
