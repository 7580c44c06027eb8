#include "demo/screens/passive/passive_screens.h"

namespace demo {

void LogoScreen(LogoForm) {}

}  // namespace demo
