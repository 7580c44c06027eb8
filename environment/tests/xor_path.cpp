/*
 * Runs create, train, USE and getrange in turn on XOR.WKS in the current folder and compares the
 * four answers with exclusive or. The order is fixed, as each step needs the file of the one
 * before: XOR.NET, then results.wks, then out.csv. create and train take their keys from the
 * headless console, so each script is loaded just before its program runs.
 */
#include "environment/tests/xor_path.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "environment/create/create_run.h"
#include "environment/getrange/getrange_run.h"
#include "environment/train/train_run.h"
#include "worksheet/range_reading.h"

#include "full_screen_use.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace environment_test {
namespace {

namespace fs = std::filesystem;
namespace headless = console::headless;

void startScript(const std::string& keys) {
    headless::reset();
    headless::setIdleLimit(60);
    headless::pushKeys(keys);
}

}  // namespace

void expectTheAnswersOfXor() {
    if (console::findProgram("putrange").empty() || console::findProgram("getrange").empty())
        GTEST_SKIP() << "getrange or putrange is not built";
    const double expected[] = {0, 1, 0, 1};
    startScript("XOR\rXOR\r2\r1\r4\rx");
    environment::createNetworkFile();
    startScript("XOR\r1\r5\r\r");
    // The script runs out of keys while train still asks for one, so this exception is the
    // expected end of the run.
    EXPECT_THROW(environment::trainNetworkFile(), headless::ScriptEnded);
    ASSERT_TRUE(fs::exists("XOR.NET"));

    ASSERT_TRUE(environment_test::useOnTheScreen("XOR\rXOR\rx"));

    const char* argv[] = {"getrange", "results.wks", "RESULTS", "out.csv"};
    std::ostringstream out, err;
    ASSERT_EQ(environment::runGetrange(4, argv, out, err), 0) << err.str();
    std::ifstream csv("out.csv", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        // getline removes only the LF, so the CR of each line end is still there; stod stops at
        // it.
        ASSERT_EQ(lines[k].back(), '\r') << lines[k];
        EXPECT_NEAR(std::stod(lines[k]), expected[k], 0.05) << lines[k];
    }
}

}  // namespace environment_test
