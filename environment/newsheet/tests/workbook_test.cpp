// Workbooks in and out: newsheet reads a workbook's sheets through ssconvert, getrange writes a
// range as a workbook that ssconvert reads back cell for cell. The workbooks are made here, with
// libxlsxwriter, and as .ods by ssconvert from them.
#include "environment/getrange/getrange_run.h"
#include "newsheet_outcome.h"
#include "testkit/destination_kinds.h"
#include "testkit/files.h"
#include "testkit/real_readers.h"
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace environment;
using testkit::fileText;
using testkit::haveTool;
using testkit::writeFile;

Outcome getrange(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "getrange");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    std::ostringstream out, err;
    const int status = runGetrange(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

// ssconvert's run in the scratch folder, with a home of its own and a time limit.
int ssconvert(const std::string& arguments) {
    return std::system(
        ("HOME=$PWD timeout 120 ssconvert " + arguments + " >> ssconvert.log 2>&1").c_str());
}

// A workbook as spreadsheet programs of today write them: a sheet with a heading row over
// numbers, dates and a formula's values, and a second sheet, with a blank in its name, of numbers
// and labels.
void writeBook(const char* path) {
    lxw_workbook* book = workbook_new(path);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_worksheet* data = workbook_add_worksheet(book, "Data");
    worksheet_write_string(data, 0, 0, "size", nullptr);
    worksheet_write_string(data, 0, 1, "day", nullptr);
    worksheet_write_string(data, 0, 2, "twice", nullptr);
    const double sizes[] = {0.25, -3.5e-7, 123456789012345.0};
    for (lxw_row_t row = 1; row <= 3; ++row) {
        worksheet_write_number(data, row, 0, sizes[row - 1], nullptr);
        lxw_datetime day = {2024, 1, static_cast<int>(row) + 4, 0, 0, 0};
        worksheet_write_datetime(data, row, 1, &day, date);
        const std::string formula = "=A" + std::to_string(row + 1) + "*2";
        worksheet_write_formula_num(data, row, 2, formula.c_str(), nullptr, sizes[row - 1] * 2);
    }
    lxw_worksheet* second = workbook_add_worksheet(book, "Second sheet");
    worksheet_write_number(second, 0, 0, 1, nullptr);
    worksheet_write_number(second, 0, 1, 0, nullptr);
    worksheet_write_string(second, 0, 2, "a, b", nullptr);
    worksheet_write_number(second, 1, 0, 0, nullptr);
    worksheet_write_number(second, 1, 1, 1, nullptr);
    worksheet_write_string(second, 1, 2, "x", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

class Workbooks : public ::testing::Test {
protected:
    const testkit::InScratchFolder folder_{"workbooks"};
    void SetUp() override {
        if (!haveTool("ssconvert")) GTEST_SKIP() << "gnumeric's ssconvert is not installed";
        writeBook("book.xlsx");
        ASSERT_EQ(ssconvert("book.xlsx book.ods"), 0) << fileText("ssconvert.log");
    }
};

TEST_F(Workbooks, NewsheetTakesEachSheetWithTheCsvRules) {
    for (const std::string book : {"book.xlsx", "book.ods", "BOOK.XLSX"}) {
        if (book == "BOOK.XLSX") std::filesystem::rename("book.xlsx", book);
        const Outcome refused = newsheet({"refused.wks", "DATA=" + book});
        EXPECT_EQ(refused.status, 1) << book;
        EXPECT_NE(refused.err.find("newsheet: " + book + ": the first row is a heading row"),
                  std::string::npos)
            << refused.err;

        const Outcome made = newsheet({"--header", "--overwrite", "from.wks", "TRAINDATA=" + book,
                                       "TESTDATA=" + book + ":Second sheet"});
        ASSERT_EQ(made.status, 0) << book << made.err;
        EXPECT_EQ(made.out, "TRAINDATA A1..C3\nTESTDATA A5..C6\n") << book;
        // Numbers in full, dates as their day numbers, formulas as their values, labels as text.
        ASSERT_EQ(getrange({"from.wks", "TRAINDATA", "train.csv"}).status, 0);
        EXPECT_EQ(fileText("train.csv"),
                  "0.25,45296,0.5\r\n"
                  "-3.5e-07,45297,-7e-07\r\n"
                  "123456789012345,45298,246913578024690\r\n")
            << book;
        ASSERT_EQ(getrange({"from.wks", "TESTDATA", "test.csv"}).status, 0);
        EXPECT_EQ(fileText("test.csv"), "1,0,\"a, b\"\r\n0,1,x\r\n") << book;
    }
}

TEST_F(Workbooks, AWorkbookNamedLikeAnOptionIsAWorkbook) {
    std::filesystem::rename("book.xlsx", "-o.xlsx");
    const Outcome made = newsheet({"dash.wks", "TESTDATA=-o.xlsx:Second sheet"});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "TESTDATA A1..C2\n");
}

TEST_F(Workbooks, AMissingSheetOrSsconvertIsOneLine) {
    EXPECT_EQ(newsheet({"x.wks", "A=none.ods"}).err,
              "newsheet: cannot open none.ods: No such file or directory\n");
    const Outcome missingSheet = newsheet({"x.wks", "A=book.xlsx:Third"});
    EXPECT_EQ(missingSheet.status, 1);
    EXPECT_NE(missingSheet.err.find(
                  "newsheet: book.xlsx:Third: ssconvert could not read the sheet Third\n"),
              std::string::npos)
        << missingSheet.err;

    const std::string path = std::getenv("PATH");
    setenv("PATH", folder_.path.c_str(), 1);
    const Outcome noSsconvert = newsheet({"x.wks", "A=book.ods"});
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(noSsconvert.status, 1);
    EXPECT_EQ(noSsconvert.err,
              "newsheet: book.ods: reading a workbook needs gnumeric's ssconvert, which is not "
              "installed (apt-get install gnumeric)\n");
    EXPECT_FALSE(std::filesystem::exists("x.wks"));
}

// The cells as doubles hold them: ssconvert may read a workbook's decimals with more precision
// than a double has, and a number is equal when it is the same double.
testkit::CellMap asDoubles(testkit::CellMap cells) {
    const std::string number = " ValueType=\"40\">";
    for (auto& [place, cell] : cells) {
        if (cell.rfind(number, 0) != 0) continue;
        char text[40];
        std::snprintf(text, sizeof text, "%.17g",
                      std::strtod(cell.c_str() + number.size(), nullptr));
        cell = number + text;
    }
    return cells;
}

TEST_F(Workbooks, GetrangeWritesAWorkbookSsconvertReadsBackCellForCell) {
    writeFile("cells.csv",
              "1,0.3333333333333333,-2.5,\"007\"\r\n"
              "1e-07,123456.25,\"a, b\",\"say \"\"hi\"\"\"\r\n"
              "1.5e+20,,label,0.0132\r\n");
    ASSERT_EQ(newsheet({"answers.wk1", "RESULTS=cells.csv"}).status, 0);
    const Outcome written = getrange({"answers.wk1", "results", "answers.xlsx"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.err, "");
    // Every cell as ssconvert reads it from the worksheet, its type and value; one sheet, the
    // range's.
    const testkit::CellMap workbook =
        asDoubles(testkit::readWithSsconvert(folder_.path, "answers.xlsx"));
    EXPECT_EQ(workbook, asDoubles(testkit::readWithSsconvert(folder_.path, "answers.wk1")));
    EXPECT_EQ(workbook.size(), std::size_t{11});
    ASSERT_EQ(ssconvert("-S answers.xlsx 'sheet-%s.csv'"), 0) << fileText("ssconvert.log");
    EXPECT_TRUE(std::filesystem::exists("sheet-RESULTS.csv"));

    // A number that needs seventeen digits keeps sixteen, and getrange says so.
    writeFile("seventeen.csv", "0.30000000000000004,0.1\r\n");
    ASSERT_EQ(newsheet({"seventeen.wks", "A=seventeen.csv"}).status, 0);
    const Outcome rounded = getrange({"seventeen.wks", "A", "seventeen.xlsx"});
    EXPECT_EQ(rounded.status, 0);
    EXPECT_EQ(rounded.err,
              "getrange: seventeen.xlsx: 1 number rounded to 16 significant digits.\n");
}

TEST_F(Workbooks, TheResultsOfAWorksheetWithClassesEndWithTheClassOfEachRecord) {
    writeFile("results.csv", "0.9,0.1\r\n0.2,0.8\r\n");
    writeFile("classes.csv", "\"cat\",\"dog\"\r\n");
    ASSERT_EQ(newsheet({"classes.wks", "RESULTS=results.csv", "CLASSES=classes.csv"}).status, 0);
    const Outcome written = getrange({"classes.wks", "RESULTS", "classes.xlsx"});
    ASSERT_EQ(written.status, 0) << written.err;
    const testkit::CellMap cells = testkit::readWithSsconvert(folder_.path, "classes.xlsx");
    EXPECT_EQ(cells.size(), std::size_t{6});
    EXPECT_EQ(cells.at({0, 2}), " ValueType=\"60\">cat");
    EXPECT_EQ(cells.at({1, 2}), " ValueType=\"60\">dog");
}

// libxlsxwriter writes by a name; the workbook still takes its place as every other file does.
TEST(Workbook, KeepsTheOneRuleForWhatStandsAtTheDestination) {
    testkit::expectTheDestinationRule(
        {"out.xlsx",
         [] {
             writeFile("in.csv", "1,2\r\n\"x\",4\r\n");
             ASSERT_EQ(newsheet({"in.wk1", "DATA=in.csv"}).status, 0);
         },
         [] {
             return getrange({"in.wk1", "DATA", "out.xlsx"}).status == 0;
         }});
}

}  // namespace
