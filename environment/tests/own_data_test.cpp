// One's own data through the environment, in a folder of its own: CSV files -> newsheet -> create
// and train a network file -> USE -> results.wks -> getrange RESULTS out.csv -> the answers.
#include "environment/newsheet/newsheet_run.h"
#include "environment/tests/xor_path.h"
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class OwnData : public ::testing::Test {
protected:
    const testkit::InScratchFolder folder_{"own-data"};
};

TEST_F(OwnData, FromCsvFilesToTheAnswersAsCsv) {
    // Exclusive or, as a spreadsheet exports it; the questions in another order.
    std::ofstream("train.csv", std::ios::binary) << "\xEF\xBB\xBF"
                                                    "0,0,0\r\n0,1,1\r\n1,0,1\r\n1,1,0\r\n";
    std::ofstream("questions.csv", std::ios::binary) << "1,1\r\n0,1\r\n0,0\r\n1,0\r\n";
    std::ostringstream placed, err;
    ASSERT_EQ(environment::runNewsheet(
                  {"XOR.WKS", "TRAINDATA=train.csv", "TESTDATA=questions.csv", "RESULTS=4x1"},
                  placed, err),
              0)
        << err.str();
    EXPECT_EQ(placed.str(), "TRAINDATA A1..C4\nTESTDATA A6..B9\nRESULTS A11..A14\n");
    environment_test::expectTheAnswersOfXor();
}

}  // namespace
