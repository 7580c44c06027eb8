// A fresh scratch folder and a fresh headless console for each test (the test kit's), with helpers
// to script keys and to run the demonstration.
#pragma once

#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "demo/screens/app.h"
#include "testkit/files.h"
#include "testkit/headless_test.h"
#include "testkit/screen.h"

#include <filesystem>
#include <string>

namespace demo::testing {

namespace headless = console::headless;
using testkit::background;
using testkit::cellsAt;
using testkit::codeAt;
using testkit::fileLines;
using testkit::fileText;
using testkit::foreground;
using testkit::writeFile;

class DemoTest : public testkit::HeadlessTest {
public:
    DemoTest() : HeadlessTest(5.0) {}

    // Keys for the screens that wait, in order.
    static void type(const std::string& keys) { headless::pushKeys(keys); }
    // A key that the training run reads after this many pattern steps from when it comes up.
    static void keyAfterSteps(const std::string& key, long steps) {
        headless::pushKeys(key, 0.0, steps - 1);
    }

    // Runs the program until it ends (true) or its script runs out (false).
    static bool runProgram() {
        try {
            runDemonstration();
            return true;
        } catch (const headless::ScriptEnded&) {
            return false;
        }
    }

    static bool exists(const std::string& name) { return std::filesystem::exists(name); }
    static bool mainMenuShown() { return cellsAt(7, 26, 31) == "MAIN MENU - PRESS INDICATED KEY"; }
};

}  // namespace demo::testing
