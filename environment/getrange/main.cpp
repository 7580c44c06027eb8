#include "environment/getrange/getrange_run.h"

#include <iostream>

int main(int argc, char** argv) {
    return environment::runGetrange(argc, argv, std::cout, std::cerr);
}
