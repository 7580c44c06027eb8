/*
 * Sets up removal of temporary files on signals, then lets runGetrange do everything.
 */
#include "environment/getrange/getrange_run.h"
#include "filelib/replacement.h"

#include <iostream>

int main(int argc, char** argv) {
    filelib::removeTemporaryFilesOnSignals();
    return environment::runGetrange(argc, argv, std::cout, std::cerr);
}
