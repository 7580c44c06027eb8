#include "demo/screens/passive/passive_screens.h"

namespace demo {

void IntroductionScreen() {}
void WhoCaresScreen() {}
void UsingThisProgramScreen() {}
void LearningTheAlgorithmScreen() {}

}  // namespace demo
