/*
 * Arranges temporary-file removal on signals, then runs newsheet on the arguments after the
 * program name.
 */
#include "environment/newsheet/newsheet_run.h"
#include "filelib/replacement.h"

#include <iostream>

int main(int argc, char** argv) {
    filelib::removeTemporaryFilesOnSignals();
    return environment::runNewsheet(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                    std::cerr);
}
