/*
 * Connects runGetrange to the standard streams and returns its exit status.
 */
#include "environment/getrange/range_reading.h"

#include <iostream>

int main(int argc, char** argv) {
    return environment::runGetrange(argc, argv, std::cout, std::cerr);
}
