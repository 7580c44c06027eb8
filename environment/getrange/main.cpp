#include "environment/getrange/range_reading.h"
#include "filelib/replacement.h"

#include <iostream>

int main(int argc, char** argv) {
    filelib::removeTemporaryFilesOnSignals();
    return environment::runGetrange(argc, argv, std::cout, std::cerr);
}
