// The environment's writers (getrange's output, newsheet's worksheet, the network file) keep the
// one rule for what stands at their destination, and killed at random moments they leave the old
// file or the whole new one, and no temporary file after the next run.
#include "environment/getrange/getrange_run.h"
#include "environment/network/making.h"
#include "environment/network/network_data.h"
#include "environment/newsheet/newsheet_run.h"
#include "filelib/named_temporaries.h"
#include "testkit/destination_kinds.h"
#include "testkit/killing.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"
#include "worksheet/range_reading.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testkit::fileText;
using testkit::writeFile;

// Status 0 alone counts as success, and what the program prints is dropped. The argv pointers
// point into the strings of words, which outlive the call, so nothing is copied.
bool getrange(const std::vector<std::string>& words) {
    std::vector<const char*> argv{"getrange"};
    for (const std::string& word : words) argv.push_back(word.c_str());
    std::ostringstream out, err;
    return environment::runGetrange(static_cast<int>(argv.size()), argv.data(), out, err) == 0;
}

bool newsheet(const std::vector<std::string>& words) {
    std::ostringstream out, err;
    return environment::runNewsheet(words, out, err) == 0;
}

// A worksheet with the range DATA of rows x 8 numbers.
void writeSource(const std::string& path, int rows) {
    // Column c of row r holds r * 8 + c, so row 2, column 3 holds 19; csvOf writes the same
    // numbers in the same places.
    std::vector<testkit::SheetCell> cells;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 8; ++c) {
            cells.push_back(testkit::numberCell(static_cast<std::uint16_t>(c),
                                                static_cast<std::uint16_t>(r), r * 8.0 + c));
        }
    }
    // Rows count from 0, so 3 rows give a range ending at row 2. At least one row is needed: 0
    // would wrap round to 65535 in the cast.
    const auto last = static_cast<std::uint16_t>(rows - 1);
    testkit::saveWorksheet(path, testkit::worksheetBytes(worksheet::WorksheetKind::Wk1,
                                                         {{"DATA", {0, 0, 7, last}}}, cells));
}

// rows lines of 8 numbers.
std::string csvOf(int rows) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 8; ++c) text += std::to_string(r * 8 + c) + (c == 7 ? "\n" : ",");
    }
    return text;
}

// Records, sizes and name are fixed, so two calls differ only by their seed.
environment::NetworkFile network(std::uint32_t seed) {
    return environment::makeNetwork({{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}}, 2, 40, 1, seed,
                                    "XOR")
        .network;
}

// Each case gives the destination's name, what must exist before the writer runs, and the writer
// itself, which returns true on success.
TEST(Writers, KeepTheOneRuleForWhatStandsAtTheDestination) {
    testkit::expectTheDestinationRule({"out.csv", [] { writeSource("in.wk1", 3); },
                                       [] {
                                           return getrange({"in.wk1", "DATA", "out.csv"});
                                       }});
    // The word given is "out" without an extension, while the rule is checked on out.tva, the name
    // getrange is expected to write to.
    testkit::expectTheDestinationRule({"out.tva", [] { writeSource("in.wk1", 3); },
                                       [] {
                                           return getrange({"in.wk1", "DATA", "out"});
                                       }});
    testkit::expectTheDestinationRule(
        {"sheet.wk1", [] { writeFile("in.csv", csvOf(3)); },
         [] {
             return newsheet({"--overwrite", "sheet.wk1", "DATA=in.csv"});
         }});
    // Nothing is prepared, as the network is made in memory; saveNetworkFile returns an empty text
    // on success.
    testkit::expectTheDestinationRule(
        {"XOR.NET", {}, [] {
             return environment::saveNetworkFile("XOR.NET", network(1)).empty();
         }});
}

// What the folder holds beside the files a writer's test expects: the file library's temporary
// files, which only the next run in the folder removes.
std::vector<std::string> othersIn(const std::vector<std::string>& expected) {
    std::vector<std::string> others;
    for (const std::string& name : testkit::filesIn(".")) {
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
            others.push_back(name);
        }
    }
    return others;
}

// One writer under test. The parity of round picks the content, so any even round must give the
// bytes of round 0 and any odd one those of round 1; a writer with a single content may ignore it.
struct KilledWriter {
    const char* what;
    std::string destination;
    std::function<void()> prepare;
    std::function<bool(long round)> write;  // alternates between the two complete contents
};

class KilledEnvironmentWriter : public ::testing::TestWithParam<KilledWriter> {};

// GoogleTest finds this overload by the argument's type and prints the label in its messages
// instead of the struct's raw bytes.
void PrintTo(const KilledWriter& writer, std::ostream* os) { *os << writer.what; }

// Two undisturbed writes record the complete contents, then the writer is killed again and again
// over a known old file, and the folder is examined after each kill.
TEST_P(KilledEnvironmentWriter, LeavesTheOldFileOrAWholeNewOneAndNoTemporaryAfterTheNextRun) {
    const KilledWriter& writer = GetParam();
    const testkit::InScratchFolder folder("killed-writer");
    writer.prepare();
    ASSERT_TRUE(writer.write(0));
    const std::string first = fileText(writer.destination);
    ASSERT_TRUE(writer.write(1));
    const std::string second = fileText(writer.destination);
    // This text must equal neither complete content, or a destination left alone could not be told
    // from one replaced.
    const std::string old = "the old file\n";
    writeFile(writer.destination, old);
    // Listed after the complete writes and with the destination in place, so the inputs, the
    // destination and whatever a finished write leaves count as expected.
    const std::vector<std::string> expected = testkit::filesIn(".");

    int temporariesLeft = 0;
    // The first function does the writing that is interrupted, so its result is not looked at; the
    // second judges what is on the disk. A failed ASSERT in the second leaves only that function,
    // which is why it returns nothing.
    int killed = testkit::killWhileWriting(
        [&](long round) { writer.write(round); },
        [&](int run) {
            const std::string left = fileText(writer.destination);
            ASSERT_TRUE(left == old || left == first || left == second)
                << "run " << run << ": " << left.size() << " bytes under the destination's name";
            std::vector<std::string> others = othersIn(expected);
            for (const std::string& name : others) {
                ASSERT_TRUE(filelib::isTemporaryName(name)) << "run " << run << " left " << name;
            }
            // A kill may leave temporary files, but one complete write must then succeed and clear
            // them all. With none left, no extra write is made.
            if (!others.empty()) {
                ++temporariesLeft;
                ASSERT_TRUE(writer.write(run));
                ASSERT_EQ(othersIn(expected), std::vector<std::string>{})
                    << "run " << run << ": the next run left a temporary file";
            }
            // The cleaning write, or a kill that came after the replacement, may have put new
            // content here; the next run has to start from the old file again.
            writeFile(writer.destination, old);
        },
        200, 4000);
    EXPECT_EQ(killed, 200);
    // Only reported, not checked: kills come at random moments, so no particular number of
    // leftovers can be demanded.
    RecordProperty("temporaries_left_by_a_kill", temporariesLeft);
}

// getrange ignores the round, so its two complete contents are the same. newsheet switches between
// 2000 and 1500 rows, and the network file between seeds 1 and 2.
const KilledWriter kKilledWriters[] = {
    {"getrange", "out.csv", [] { writeSource("in.wk1", 2000); },
     [](long) {
         return getrange({"in.wk1", "DATA", "out.csv"});
     }},
    {"newsheet", "sheet.wk1",
     [] {
         writeFile("a.csv", csvOf(2000));
         writeFile("b.csv", csvOf(1500));
     },
     [](long round) {
         return newsheet(
             {"--overwrite", "sheet.wk1", round % 2 == 0 ? "DATA=a.csv" : "DATA=b.csv"});
     }},
    {"the network file", "XOR.NET", [] {},
     [](long round) {
         return environment::saveNetworkFile("XOR.NET", network(round % 2 == 0 ? 1 : 2)).empty();
     }},
};

INSTANTIATE_TEST_SUITE_P(Writers, KilledEnvironmentWriter, ::testing::ValuesIn(kKilledWriters),
                         [](const auto& testInfo) {
                             std::string name = testInfo.param.what;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "the network file" becomes "the_network_file". The cast
                             // is needed because isalnum is undefined for negative char values.
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
