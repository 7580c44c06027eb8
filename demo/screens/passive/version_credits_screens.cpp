#include "demo/screens/passive/passive_screens.h"

namespace demo {

void VersionScreen() {}
void CreditsScreen() {}

}  // namespace demo
