// Both kinds of temporary file, for tests that run for each.
#pragma once

#include "filelib/replacement.h"

#include <gtest/gtest.h>

#include <string>

namespace filelibtest {

inline const auto kBothTemporaries =
    ::testing::Values(filelib::Temporary::Unnamed, filelib::Temporary::Named);

inline std::string temporaryName(const ::testing::TestParamInfo<filelib::Temporary>& testInfo) {
    return testInfo.param == filelib::Temporary::Named ? "named" : "unnamed";
}

}  // namespace filelibtest
