// The workbook output of a getrange built where libxlsxwriter was not installed.
#include "environment/getrange/workbook_output.h"

#include <ostream>

namespace environment {

bool writeRangeWorkbook(const worksheet::RangeCells&, std::string_view,
                        const std::string& outputName, std::ostream& err) {
    err << "getrange: cannot write " << outputName
        << ": .xlsx output is not built in (this getrange was built without libxlsxwriter).\n";
    return false;
}

}  // namespace environment
