#include "demo/screens/analysis/analysis_screens.h"

namespace demo {

void GraphMenu(const NetworkState&) {}

}  // namespace demo
