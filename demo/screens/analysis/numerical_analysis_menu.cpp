#include "demo/screens/analysis/analysis_screens.h"

namespace demo {

void NumericalAnalysisMenu(const NetworkState&) {}

}  // namespace demo
