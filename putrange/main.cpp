// putrange: writes a range-data file into a named range of a worksheet, saved as a new worksheet.
#include "filelib/replacement.h"
#include "putrange/putrange_run.h"

#include <iostream>

int main(int argc, char** argv) {
    filelib::removeTemporaryFilesOnSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    return putrange::runPutrange(args, std::cin, std::cout, std::cerr);
}
