/*
 * Checks the CSV reader from text to records, and the number reading that is applied to single
 * fields. Tables of cases feed readCsv and compare one aspect at a time: the texts, the quoted
 * flags, the problem with its place, or the place of each field. csvNumber is tested apart from
 * the reader, on bare strings. The cases share no state, and each failure prints the name or input
 * of its case.
 */
#include "environment/newsheet/csv_reader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace environment;
using Records = std::vector<std::vector<std::string>>;

// Drops the quoted flags and places, so that a table compares directly with nested lists of
// strings; a record without fields would still show as an empty list.
Records textsOf(const CsvTable& table) {
    Records records;
    for (const auto& record : table.records) {
        records.emplace_back();
        for (const CsvField& field : record) records.back().push_back(field.text);
    }
    return records;
}

// Empty lines depend on where they stand: "a\n\nb\n" keeps the inner one as a record of one empty
// field, while those at the end of "a\n\n\r\n" vanish. A byte-order mark is dropped only at the
// very start, and a CR ends a line only together with LF.
TEST(CsvReader, ReadsWhatSpreadsheetsExport) {
    const struct {
        const char* name;
        std::string text;
        Records records;
    } cases[] = {
        {"plain, LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"CR LF", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"no line end at the end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"byte-order mark", "\xEF\xBB\xBFx,y\n", {{"x", "y"}}},
        {"a mark later is text", "x,\xEF\xBB\xBFy\n", {{"x", "\xEF\xBB\xBFy"}}},
        {"quoted comma", "\"a,b\",c\n", {{"a,b", "c"}}},
        {"doubled quotes", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
        {"LF inside quotes", "\"two\nlines\",x\n", {{"two\nlines", "x"}}},
        {"CR LF inside quotes", "\"two\r\nlines\"\r\nnext\r\n", {{"two\r\nlines"}, {"next"}}},
        {"empty fields", ",a,,\n", {{"", "a", "", ""}}},
        {"empty quoted field", "\"\",x\n", {{"", "x"}}},
        {"empty line inside", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"empty lines at the end", "a\n\n\r\n", {{"a"}}},
        {"ragged records", "a,b,c\n1\n", {{"a", "b", "c"}, {"1"}}},
        {"a lone CR is text", "a\rb\n", {{"a\rb"}}},
        {"blanks kept", " a , b \n", {{" a ", " b "}}},
        {"nothing", "", {}},
        {"only a mark", "\xEF\xBB\xBF", {}},
    };
    for (const auto& c : cases) {
        const CsvTable table = readCsv(c.text);
        EXPECT_EQ(table.problem, "") << c.name;
        EXPECT_EQ(textsOf(table), c.records) << c.name;
    }
}

// A quoted field is text whatever it reads as, so the reader says which fields were quoted.
TEST(CsvReader, MarksQuotedFields) {
    const struct {
        const char* text;
        std::vector<std::vector<bool>> quoted;
    } cases[] = {
        {"\"007\",7,\"\",\n", {{true, false, true, false}}},
        {"\"a\"\"b\"\r\nx\r\n", {{true}, {false}}},
        {"1\n\"\"\n", {{false}, {true}}},  // a last line of "" is an empty label, not an end
        {"1\n\n", {{false}}},
    };
    for (const auto& c : cases) {
        const CsvTable table = readCsv(c.text);
        std::vector<std::vector<bool>> quoted;
        for (const auto& record : table.records) {
            quoted.emplace_back();
            for (const CsvField& field : record) quoted.back().push_back(field.quoted);
        }
        EXPECT_EQ(quoted, c.quoted) << c.text;
    }
}

TEST(CsvReader, RefusesBrokenTextWithItsPlace) {
    // Rows, fields in a row and characters in a field, in that order. Places count from 1 and
    // leave the byte-order mark out. Too many fields are reported where the first surplus one
    // starts, so the d of "a,b,c,d" is at column 7; a field that is too long is reported at its
    // own start, the opening quote if it has one.
    const CsvLimits small{2, 3, 4};
    const struct {
        std::string text;
        const char* problem;
        std::size_t line, column;
    } cases[] = {
        {"a,b\nc,\"ne\n", "a quoted field is never closed", 2, 3},
        {"ab\"c\n", "a quote inside a field that does not begin with one", 1, 3},
        {"\"ab\"c,d\n", "text after the closing quote of a field", 1, 5},
        {"x\n\"ab\" ,d\n", "text after the closing quote of a field", 2, 5},
        {"a\nb\nc\n", "more than 2 rows", 3, 1},
        {"a,b,c,d\n", "more than 3 fields in a row", 1, 7},
        {"a,abcde\n", "a field longer than 4 characters", 1, 3},
        {"\"a\nbcde\"\n", "a field longer than 4 characters", 1, 1},
        {"\xEF\xBB\xBF\"\n", "a quoted field is never closed", 1, 1},
    };
    for (const auto& c : cases) {
        const CsvTable table = readCsv(c.text, small);
        EXPECT_EQ(table.problem, c.problem) << c.text;
        EXPECT_EQ(table.problemAt.line, c.line) << c.text;
        EXPECT_EQ(table.problemAt.column, c.column) << c.text;
    }
}

TEST(CsvReader, PlacesEachFieldWhereItStarts) {
    const CsvTable table = readCsv("a,\"b\nc\",d\n\"e\",f");
    ASSERT_EQ(table.records.size(), 2u);
    const std::pair<std::size_t, std::size_t> expected[] = {{1, 1}, {1, 3}, {2, 4}, {3, 1}, {3, 5}};
    std::size_t i = 0;
    for (const auto& record : table.records)
        for (const CsvField& field : record) {
            EXPECT_EQ(field.at.line, expected[i].first) << field.text;
            EXPECT_EQ(field.at.column, expected[i].second) << field.text;
            ++i;
        }
}

// Blanks around a number are allowed but not inside it. Too small and too large differ: 1e-400
// becomes 0, while 1e999 is no number at all.
TEST(CsvReader, TakesNumbersInEveryFormSpreadsheetsWrite) {
    const struct {
        const char* field;
        double value;
    } numbers[] = {
        {"0", 0},
        {"12", 12},
        {"-3", -3},
        {"+4", 4},
        {"0.5", 0.5},
        {".5", 0.5},
        {"-.25", -0.25},
        {"5.", 5},
        {"1e3", 1000},
        {"1E-05", 1e-5},
        {"2.5e+10", 2.5e10},
        {"-1.5E3", -1500},
        {" 7 ", 7},
        {"\t8", 8},
        {"1e-400", 0},
        {"0.1", 0.1},
        {"3.141592653589793", 3.141592653589793},
        {"-0", -0.0},
    };
    for (const auto& n : numbers) {
        const std::optional<double> value = csvNumber(n.field);
        ASSERT_TRUE(value) << n.field;
        EXPECT_EQ(*value, n.value) << n.field;
        // -0.0 compares equal to 0.0, so only the sign bit shows that "-0" kept its sign.
        EXPECT_EQ(std::signbit(*value), std::signbit(n.value)) << n.field;
    }
    // Words that C's own number parsing would take, such as inf, nan and 0x10, must stay labels
    // here.
    for (const char* label :
         {"",    " ",  "-",    "+",   ".",   "..5", "1.2.3", "1e",    "1e+", "e5",  "1,5",
          "12%", "$5", "0x10", "inf", "nan", "NA",  "1 2",   "1e999", "5-",  "--5", "1e5.5"}) {
        EXPECT_EQ(csvNumber(label), std::nullopt) << label;
    }
}

}  // namespace
