// Test support for the demonstration's screens: a fresh headless console in a scratch folder of
// its own, and the test kit's readers of the screen model.
#pragma once

#include "testkit/headless_test.h"
#include "testkit/screen.h"

namespace demo::testing {

using ScreenTest = testkit::HeadlessTest;

using testkit::blankBetween;
using testkit::cellsAt;
using testkit::codeAt;
using testkit::pageAsBraille;
using testkit::pixelsIn;
using testkit::showsAt;

}  // namespace demo::testing
