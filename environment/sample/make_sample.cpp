// Writes the environment's sample, COLOURS.WKS and COLOURS.NET, into the folder given.
#include "environment/sample/colour_sample.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: environment_make_sample FOLDER\n";
        return 1;
    }
    const std::string problem = environment::writeColourSample(argv[1]);
    if (!problem.empty()) {
        std::cerr << "environment_make_sample: " << problem << "\n";
        return 1;
    }
    return 0;
}
