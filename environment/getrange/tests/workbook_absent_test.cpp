// The line a getrange built without libxlsxwriter gives for a workbook, wherever the test is built.
#include "environment/getrange/workbook_output.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(WorkbookNotBuiltIn, SaysSoInOneLine) {
    std::ostringstream err;
    EXPECT_FALSE(environment::writeRangeWorkbook({}, "DATA", "out.xlsx", err));
    EXPECT_EQ(err.str(),
              "getrange: cannot write out.xlsx: .xlsx output is not built in (this getrange was "
              "built without libxlsxwriter).\n");
}
