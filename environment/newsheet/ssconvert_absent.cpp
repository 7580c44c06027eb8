// In a browser no program starts another by a path: ssconvert is not there to run.
#include "environment/newsheet/ssconvert_run.h"

namespace environment {

SsconvertRun runSsconvert(const std::vector<std::string>&, int&) { return SsconvertRun::Missing; }

}  // namespace environment
