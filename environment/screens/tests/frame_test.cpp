/*
 * Draws the menu frame once and passes if nothing is thrown.
 */
#include "environment/screens/frame.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include <gtest/gtest.h>

namespace {

namespace headless = console::headless;

TEST(Frame, Placeholder) { environment::drawMenuFrame(); }

}  // namespace
