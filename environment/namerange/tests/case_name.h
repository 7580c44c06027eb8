// The name of a table case in the test's name: its description's letters and digits, "_" for the
// rest.
#pragma once

#include <cctype>
#include <string>

namespace namerange_test {

inline std::string caseName(const char* what) {
    std::string name;
    for (const char* c = what; *c != 0; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

}  // namespace namerange_test
