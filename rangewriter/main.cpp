// putrange: writes a range-data file into a named range of a worksheet, saved as a new worksheet.
#include "rangewriter/file_replacement.h"
#include "rangewriter/putrange_run.h"

#include <iostream>

int main(int argc, char** argv) {
    rangewriter::removeTemporaryFilesOnSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    return rangewriter::runPutrange(args, std::cin, std::cout, std::cerr);
}
