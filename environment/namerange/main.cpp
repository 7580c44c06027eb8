/*
 * Hands the arguments after the program's name to runNamerange, returning its status.
 */
#include "environment/namerange/namerange_run.h"

#include <iostream>

int main(int argc, char** argv) {
    return environment::runNamerange(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                     std::cerr);
}
