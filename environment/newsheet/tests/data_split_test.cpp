// newsheet DEST --from FILE.csv: where the class column stands and how it is named, the share kept
// for the test, and the seed's shuffle, as the worksheet's ranges show them.
#include "environment/newsheet/newsheet_run.h"
#include "environment/newsheet/row_shuffle.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"
#include "worksheet/range_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace {

using namespace environment;
using testkit::fileText;
using testkit::writeFile;

// What one run leaves behind apart from its files: the exit status and the text of both streams.
struct Outcome {
    int status;
    std::string out, err;
};

// Runs newsheet inside the test process, so relative file names in the arguments are resolved
// against the test's current folder.
Outcome newsheet(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = runNewsheet(arguments, out, err);
    return {status, out.str(), err.str()};
}

// A range that cannot be read comes back as text with the reader's message, so the comparison in
// the calling test fails and shows the reason.
std::string rangeCsv(const std::string& sheet, const char* name) {
    std::ostringstream err;
    const auto range = worksheet::readRange(sheet, sheet, name, err);
    return range ? worksheet::csvText(*range) : "no range: " + err.str();
}

// Takes the CR off each line, because the range text ends its rows with CR LF. The last line end
// adds no empty line: "a\r\nb\r\n" gives a and b.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// GoogleTest builds a new fixture for each test, so each gets its own folder_. The tests use bare
// file names, and the last one lists the whole current folder, so files left by another test would
// break it.
class DataSplit : public ::testing::Test {
protected:
    const testkit::InScratchFolder folder_{"data-split"};
};

// Six records of two measures and a class; the class stands last, first, or is a number.
const char kLast[] = "length,width,kind\n1,10,b\n2,20,a\n3,30,b\n4,40,c\n5,50,a\n6,60,b\n";
// The records of kLast with the class moved to the front, so both files must yield the same set of
// records.
const char kFirst[] = "b,1,10\na,2,20\nb,3,30\nc,4,40\na,5,50\nb,6,60\n";
// Again the same records, with 7, 9 and 8 in place of b, a and c, to show that numbers can serve
// as class names.
const char kNumbered[] = "7,1,10\n9,2,20\n7,3,30\n8,4,40\n9,5,50\n7,6,60\n";

// A record as "measure,measure,class" whatever the file's order, for comparing record sets.
std::string recordText(const std::string& inputs, const std::string& outputs,
                       const std::vector<std::string>& classes) {
    std::vector<std::string> flags;
    std::istringstream in(outputs);
    for (std::string flag; std::getline(in, flag, ',');) flags.push_back(flag);
    const auto one = std::find(flags.begin(), flags.end(), "1");
    EXPECT_EQ(std::count(flags.begin(), flags.end(), "1"), 1) << outputs;
    // The place of the 1 among the outputs picks the class: in second place, with classes b, a, c,
    // it gives a.
    return inputs + "," + classes[std::size_t(one - flags.begin())];
}

// The rows come out shuffled, so the test turns them back into "measure,measure,class" texts and
// compares sets. Rows are matched to classes only through the worksheet's own ranges, which also
// checks that inputs and outputs stayed together.
TEST_F(DataSplit, MakesEveryRangeOfARunFromWhereverTheClassStands) {
    writeFile("last.csv", kLast);
    writeFile("first.csv", kFirst);
    writeFile("numbered.csv", kNumbered);
    const struct {
        std::vector<std::string> arguments;
        // 6 stands for a run without --test, where all the records are both trained on and tested.
        // Otherwise it is the share of six records: 1/3 gives 2 and 0.5 gives 3.
        std::size_t testRows;
        // In the order in which the classes first appear in the file, not sorted: b, a, c. This
        // order also decides which output column belongs to which class.
        std::string classes;
        std::set<std::string> records;  // "measure,measure,class"
    } cases[] = {
        {{"--from", "last.csv", "--header", "--classes", "kind"},
         6,
         "b,a,c",
         {"1,10,b", "2,20,a", "3,30,b", "4,40,c", "5,50,a", "6,60,b"}},
        {{"--from", "last.csv", "--header", "--classes", "KIND", "--test", "1/3"},
         2,
         "b,a,c",
         {"1,10,b", "2,20,a", "3,30,b", "4,40,c", "5,50,a", "6,60,b"}},
        {{"--from", "last.csv", "--header", "--classes", "3", "--test", "0.5", "--seed", "9"},
         3,
         "b,a,c",
         {"1,10,b", "2,20,a", "3,30,b", "4,40,c", "5,50,a", "6,60,b"}},
        {{"--from", "first.csv", "--classes", "1", "--test", "0.25"},
         2,  // 1.5 rounded
         "b,a,c",
         {"1,10,b", "2,20,a", "3,30,b", "4,40,c", "5,50,a", "6,60,b"}},
        {{"--from", "numbered.csv", "--classes", "1", "--test", "1/6", "--seed", "2"},
         1,
         "7,9,8",
         {"1,10,7", "2,20,9", "3,30,7", "4,40,8", "5,50,9", "6,60,7"}},
    };
    for (const auto& c : cases) {
        // All cases write the same s.wk1, so every run after the first meets an existing file.
        std::vector<std::string> arguments = {"--overwrite", "s.wk1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Outcome run = newsheet(arguments);
        const std::string what = c.arguments[1] + " " + c.arguments.back();
        ASSERT_EQ(run.status, 0) << what << run.err;
        // A share held out for the test is taken from training: 2 test rows leave 4, so TRAINDATA
        // is A1..E4. Column E is the fifth, after two measures and three class outputs.
        const std::size_t trainRows = c.testRows == 6 ? 6 : 6 - c.testRows;
        // Five lines, as many as the ranges read below, with TRAINDATA first.
        EXPECT_EQ(linesOf(run.out).size(), 5u) << run.out;
        EXPECT_EQ(linesOf(run.out)[0], "TRAINDATA A1..E" + std::to_string(trainRows)) << what;
        // Class names are labels, quoted in CSV where they read as numbers.
        const bool numbered = c.classes[0] == '7';
        EXPECT_EQ(rangeCsv("s.wk1", "CLASSES"),
                  (numbered ? "\"7\",\"9\",\"8\"" : c.classes) + "\r\n")
            << what;
        std::vector<std::string> classes;
        std::istringstream names(c.classes);
        for (std::string name; std::getline(names, name, ',');) classes.push_back(name);
        const std::vector<std::string> train = linesOf(rangeCsv("s.wk1", "TRAINDATA"));
        const std::vector<std::string> test = linesOf(rangeCsv("s.wk1", "TESTDATA"));
        const std::vector<std::string> answers = linesOf(rangeCsv("s.wk1", "ANSWERS"));
        const std::vector<std::string> results = linesOf(rangeCsv("s.wk1", "RESULTS"));
        ASSERT_EQ(train.size(), trainRows) << what;
        ASSERT_EQ(test.size(), c.testRows) << what;
        ASSERT_EQ(answers.size(), c.testRows) << what;
        // Three empty cells, one for each class, make a row of two commas; there is one such row
        // for each test record.
        EXPECT_EQ(results, std::vector<std::string>(c.testRows, ",,")) << what;
        std::set<std::string> seen;
        for (const std::string& line : train) {
            // The second comma parts the two measures from the class outputs: in a row that begins
            // "1,10," it is at index 4, so the inputs are "1,10" and the outputs start at index 5.
            const std::size_t second = line.find(',', line.find(',') + 1);
            seen.insert(recordText(line.substr(0, second), line.substr(second + 1), classes));
        }
        std::set<std::string> tested;
        // Row r of TESTDATA and row r of ANSWERS must belong to one record; if their orders
        // differed, this would build records that the file does not hold.
        for (std::size_t r = 0; r < test.size(); ++r)
            tested.insert(recordText(test[r], answers[r], classes));
        if (c.testRows == 6) {
            EXPECT_EQ(tested, seen) << what;  // every record trains and is tested
        } else {
            // No test record may have been trained on. Together with the row counts checked above,
            // the union below also rules out repeats: 4 and 2 rows can make six different records
            // only if none occurs twice.
            for (const std::string& record : tested) EXPECT_EQ(seen.count(record), 0u) << what;
            seen.insert(tested.begin(), tested.end());
        }
        EXPECT_EQ(seen, c.records) << what;
    }
}

TEST_F(DataSplit, TheSameSeedGivesTheSameWorksheetAndAnotherSeedAnotherOrder) {
    writeFile("last.csv", kLast);
    // Each call needs a name of its own, as it does not pass --overwrite. The files are compared
    // whole, so two runs with one seed must agree in everything they write, whatever the file is
    // called.
    const auto sheet = [](const char* name, const char* seed) {
        EXPECT_EQ(newsheet({name, "--from", "last.csv", "--header", "--classes", "kind", "--test",
                            "1/3", "--seed", seed})
                      .status,
                  0);
        return fileText(name);
    };
    EXPECT_EQ(sheet("a.wks", "4"), sheet("b.wks", "4"));
    // Six rows have only 720 orders, so two seeds can agree by chance; 4 and 5 do not. Other seeds
    // or fewer rows would need checking again.
    EXPECT_NE(sheet("c.wks", "4"), sheet("d.wks", "5"));
    // The shuffle is our own generator's: these orders hold on every machine.
    EXPECT_EQ(shuffledOrder(6, 1), shuffledOrder(6, 1));
    // Sorted, the order must read 0 to 99, which shows that the shuffle neither loses nor repeats
    // a row.
    std::vector<std::size_t> sorted = shuffledOrder(100, 3);
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < sorted.size(); ++k) EXPECT_EQ(sorted[k], k);
}

// With --outputs 1 the last column is taken as a number, so no CLASSES range is reported and the
// values come back unchanged. The rows are compared as a set because the seed has reordered them.
TEST_F(DataSplit, NumbersAsOutputsKeepTheirValues) {
    writeFile("n.csv", "1,2,0.5\n3,4,0.25\n5,6,0.75\n");
    const Outcome run = newsheet({"n.wk1", "--from", "n.csv", "--outputs", "1", "--seed", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("CLASSES"), std::string::npos);
    const std::vector<std::string> train = linesOf(rangeCsv("n.wk1", "TRAINDATA"));
    EXPECT_EQ(std::set<std::string>(train.begin(), train.end()),
              (std::set<std::string>{"1,2,0.5", "3,4,0.25", "5,6,0.75"}));
}

TEST_F(DataSplit, RefusesWhatCannotBeSplitAndWritesNothing) {
    writeFile("last.csv", kLast);
    // Each of these three files breaks one rule: a single class throughout, an empty input cell,
    // and fields parted by semicolons.
    writeFile("one.csv", "1,2,a\n3,4,a\n");
    writeFile("gap.csv", "1,,a\n3,4,b\n");
    writeFile("semi.csv", "1;2;a\n3;4;b\n");
    // In places such as last.csv:2:3 the last number counts fields, not characters: the label b is
    // the third field of its line but its sixth character. The line number counts the heading row,
    // even when --header leaves it out.
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"--from", "last.csv", "--classes", "kind"},
         "newsheet: last.csv: the first row is a heading row (labels over numbers); give "
         "--header to leave it out or --labels to keep it as it is\n"},
        {{"--from", "last.csv", "--header", "--classes", "size"},
         "newsheet: last.csv: no column is headed size\n"},
        {{"--from", "last.csv", "--header", "--classes", "4"},
         "newsheet: last.csv has 3 columns; --classes 4 is none of them\n"},
        {{"--from", "last.csv", "--header", "--outputs", "1"},
         "newsheet: last.csv:2:3: the label b where an output number belongs\n"},
        {{"--from", "last.csv", "--header"},
         "newsheet: --from needs --outputs N or --classes COLUMN, one of them\n"},
        {{"--from", "last.csv", "--header", "--classes", "3", "--test", "1"},
         "newsheet: --test needs a share above 0 and below 1 such as 1/3 or 0.25, not '1'\n"},
        {{"--from", "last.csv", "--header", "--classes", "3", "--test", "1/0"},
         "newsheet: --test needs a share above 0 and below 1 such as 1/3 or 0.25, not '1/0'\n"},
        {{"--from", "last.csv", "--header", "--classes", "3", "--seed", "x"},
         "newsheet: --seed needs a whole number from 0 to 2147483647, not 'x'\n"},
        {{"--classes", "3"}, "newsheet: --classes goes with --from FILE.csv\n"},
        {{"--from", "one.csv", "--classes", "3"},
         "newsheet: one.csv: column 3 names one class only; a network learns to tell two or "
         "more apart\n"},
        {{"--from", "gap.csv", "--classes", "3"},
         "newsheet: gap.csv:1:2: an empty cell where an input number belongs\n"},
        {{"--from", "semi.csv", "--classes", "3"},
         "newsheet: semi.csv: the fields are separated by semicolons; newsheet reads fields "
         "separated by commas\n"},
        {{"--from", "last.csv", "--header", "--classes", "3", "X=last.csv"},
         "newsheet: --from makes every range; 'X=last.csv' cannot come with it\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"s.wk1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Outcome run = newsheet(arguments);
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.err, c.err);
        // Checked after every case, so a refused run may leave neither s.wk1 nor any other file
        // beside the four inputs.
        EXPECT_EQ(testkit::filesIn("."),
                  (std::vector<std::string>{"gap.csv", "last.csv", "one.csv", "semi.csv"}));
    }
}

}  // namespace
