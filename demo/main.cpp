// ORVALE2, the demonstration of a back-propagation network learning to mix colours.
#include "console/console.h"
#include "demo/screens/app.h"

int main(int argc, char** argv) {
    int status = 0;
    if (!console::start(argc, argv,
                        {"ORVALE2", "2.0", "The Orvale neural network: watch a network learn to mix colours"},
                        status))
        return status;
    demo::runDemonstration();
    console::finish();
    return 0;
}
