// newsheet run in the test's process, as a test looks at it afterwards.
#pragma once

#include "environment/newsheet/newsheet_run.h"

#include <sstream>
#include <string>
#include <vector>

namespace environment {

struct Outcome {
    int status;
    std::string out, err;
};

// newsheet on the arguments (without the program's name): its status and what it wrote.
inline Outcome newsheet(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = runNewsheet(arguments, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace environment
