// One's own data through the environment, in a folder of its own: CSV files -> newsheet -> create
// and train a network file -> USE -> results.wks -> getrange RESULTS out.csv -> the answers.
#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "environment/create/create_run.h"
#include "environment/getrange/range_reading.h"
#include "environment/newsheet/newsheet_run.h"
#include "environment/train/train_run.h"
#include "testkit/scratch_folder.h"
#include "use/use_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
namespace headless = console::headless;

class OwnData : public ::testing::Test {
protected:
    const testkit::InScratchFolder folder_{"own-data"};
    static void startScript(const std::string& keys) {
        headless::reset();
        headless::setIdleLimit(60);
        headless::pushKeys(keys);
    }
};

TEST_F(OwnData, FromCsvFilesToTheAnswersAsCsv) {
    if (console::findProgram("putrange").empty() || console::findProgram("getrange").empty())
        GTEST_SKIP() << "getrange or putrange is not built";
    // Exclusive or, as a spreadsheet exports it; the questions in another order.
    std::ofstream("train.csv", std::ios::binary) << "\xEF\xBB\xBF"
                                                    "0,0,0\r\n0,1,1\r\n1,0,1\r\n1,1,0\r\n";
    std::ofstream("questions.csv", std::ios::binary) << "1,1\r\n0,1\r\n0,0\r\n1,0\r\n";
    const double expected[] = {0, 1, 0, 1};
    std::ostringstream placed, err;
    ASSERT_EQ(environment::runNewsheet(
                  {"XOR.WKS", "TRAINDATA=train.csv", "TESTDATA=questions.csv", "RESULTS=4x1"},
                  placed, err),
              0)
        << err.str();
    EXPECT_EQ(placed.str(), "TRAINDATA A1..C4\nTESTDATA A6..B9\nRESULTS A11..A14\n");

    startScript("XOR\rXOR\r2\r1\r4\rx");
    environment::createNetworkFile();
    startScript("XOR\r1\r5\r\r");
    EXPECT_THROW(environment::trainNetworkFile(), headless::ScriptEnded);
    ASSERT_TRUE(fs::exists("XOR.NET"));

    // USE ends by starting center: here a stand-in that only ends.
    std::ofstream("center") << "#!/bin/sh\nexit 0\n";
    fs::permissions("center", fs::perms::owner_all);
    const pid_t child = ::fork();
    if (child == 0) {
        startScript("XOR\rXOR\rx");
        use::runUse();
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const char* argv[] = {"getrange", "results.wks", "RESULTS", "out.csv"};
    std::ostringstream out;
    ASSERT_EQ(environment::runGetrange(4, argv, out, err), 0) << err.str();
    std::ifstream csv("out.csv", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(lines[k].back(), '\r') << lines[k];
        EXPECT_NEAR(std::stod(lines[k]), expected[k], 0.05) << lines[k];
    }
}

}  // namespace
