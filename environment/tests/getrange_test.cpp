#include "environment/getrange/range_reading.h"
#include "environment/sample/worksheet_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using namespace environment;
using rangewriter::WorksheetKind;
namespace opcode = rangewriter::opcode;

const fs::path kSamples = ORVALE_SAMPLE_WORKSHEETS;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Folder {
    fs::path path = fs::temp_directory_path() / ("getrange_test_" + std::to_string(::getpid()));
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// DATA is B2:E4. Row 2: .5, -3, a centred label, an empty cell. Row 3: an INTEGER, a FORMULA with
// its stored value, a string FORMULA with its STRING record, a formatted BLANK. Row 4: NA, ERR,
// a label holding a comma and a double quote, nothing. Cells outside the range around it.
WorksheetBytes fixture(WorksheetKind kind) {
    WorksheetBytes bytes = worksheetBytes(kind, {{"OTHER", {0, 0, 0, 0}}, {"DATA", {1, 1, 4, 3}}},
                                          {numberCell(1, 1, 0.5), numberCell(2, 1, -3.0), labelCell(0, 1, "left of it"),
                                           numberCell(5, 2, 99.0), labelCell(1, 4, "below it")});
    bytes.resize(bytes.size() - 4);  // EOF comes again last
    std::vector<std::uint8_t> rest;
    rest = {'^'};
    for (char c : std::string("centred")) rest.push_back(static_cast<std::uint8_t>(c));
    rest.push_back(0);
    appendRecord(bytes, opcode::Label, cellBody(3, 1, rest));
    appendRecord(bytes, opcode::Integer, cellBody(1, 2, {0xF9, 0xFF}));  // -7
    rest = doubleBytes(12.25);
    rest.insert(rest.end(), {1, 0, 3});
    appendRecord(bytes, opcode::Formula, cellBody(2, 2, rest));
    rest = doubleBytes(0.0);
    rest.insert(rest.end(), {1, 0, 3});
    appendRecord(bytes, opcode::Formula, cellBody(3, 2, rest));
    rest = bytesOf("joined");
    rest.push_back(0);
    appendRecord(bytes, opcode::String, cellBody(3, 2, rest));
    appendRecord(bytes, opcode::Blank, cellBody(4, 2, {}));
    appendRecord(bytes, opcode::Number, cellBody(1, 3, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF}));
    appendRecord(bytes, opcode::Number, cellBody(2, 3, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}));
    rest = bytesOf("'a, \"b\"");
    rest.push_back(0);
    appendRecord(bytes, opcode::Label, cellBody(3, 3, rest));
    appendRecord(bytes, opcode::Eof, {});
    return bytes;
}

const char kFixtureText[] =
    "3,4\r\n"
    ".5,-3,\"centred\",\r\n"
    "-7,12.25,\"joined\",\r\n"
    "NA,ERR,\"a, 'b'\",\r\n";

TEST(Getrange, ReadsTheRangeFromEachKindOfWorksheet) {
    Folder folder;
    const struct {
        WorksheetKind kind;
        const char* name;
    } kinds[] = {{WorksheetKind::Wks, "sheet.wks"}, {WorksheetKind::Wk1, "SHEET.WK1"},
                 {WorksheetKind::Wrk, "Sheet.wrk"}, {WorksheetKind::Wr1, "sheet.WR1"}};
    for (const auto& k : kinds) {
        const fs::path sheet = folder.path / k.name;
        ASSERT_TRUE(saveWorksheet(sheet.string(), fixture(k.kind)));
        std::ostringstream err;
        const std::string base = (folder.path / "out").string();
        const char* argv[] = {"getrange", sheet.c_str(), "data", base.c_str()};
        EXPECT_EQ(runGetrange(4, argv, err), 0) << k.name << err.str();
        EXPECT_EQ(fileText(base + ".tva"), kFixtureText) << k.name;
        EXPECT_EQ(err.str(), "");
    }
}

TEST(Getrange, ReadsTheNamedCellsOfRealWorksheets) {
    const struct {
        const char* file;
        const char* range;
        std::string text;
    } cases[] = {
        {"PEYNEVAL.WK1", "ASP", "1,1\r\n240\r\n"},
        {"PEYNEVAL.WK1", "DATE", "1,1\r\n35219\r\n"},
        {"PEYNEVAL.WK1", "REMARKS",
         "1,1\r\n\"Textuur binnen ~35 cm homogeen. Grond over hele diepte vochtig   (veel regen afgelopen dagen)\"\r\n"},
        {"KSBASE.WK1", "DEPTH", "1,1\r\n32\r\n"},
        {"KSBASE.WK1", "soil", "1,1\r\n\"c\"\r\n"},
        {"ksbase.wk1", "DEPTH", "1,1\r\n32\r\n"},  // named in another case, as USE names its files
    };
    if (!fs::is_directory(kSamples)) GTEST_SKIP() << "no samples in " << kSamples;
    Folder folder;
    for (const auto& c : cases) {
        std::ostringstream err;
        const std::string sheet = (kSamples / c.file).string(), base = (folder.path / "named").string();
        const char* argv[] = {"getrange", sheet.c_str(), c.range, base.c_str()};
        EXPECT_EQ(runGetrange(4, argv, err), 0) << c.range << err.str();
        EXPECT_EQ(fileText(base + ".tva"), c.text) << c.range;
    }
}

TEST(Getrange, FailsWithAMessageAndLeavesNoFile) {
    Folder folder;
    const fs::path good = folder.path / "GOOD.WK1";
    ASSERT_TRUE(saveWorksheet(good.string(), fixture(WorksheetKind::Wk1)));
    WorksheetBytes wrongKind = fixture(WorksheetKind::Wk1);
    wrongKind[4] = 0x04;  // a WKS version code in a WK1 file
    ASSERT_TRUE(saveWorksheet((folder.path / "KIND.WK1").string(), wrongKind));
    WorksheetBytes locked;
    appendRecord(locked, opcode::Bof, {0x06, 0x04});
    appendRecord(locked, opcode::Password, {1, 2, 3, 4});
    appendRecord(locked, opcode::Eof, {});
    ASSERT_TRUE(saveWorksheet((folder.path / "LOCKED.WK1").string(), locked));
    WorksheetBytes cut = fixture(WorksheetKind::Wk1);
    cut.resize(cut.size() - 40);
    ASSERT_TRUE(saveWorksheet((folder.path / "CUT.WK1").string(), cut));
    WorksheetBytes reversed = worksheetBytes(WorksheetKind::Wks, {{"BACK", {3, 3, 1, 1}}}, {numberCell(0, 0, 1.0)});
    ASSERT_TRUE(saveWorksheet((folder.path / "BACK.WKS").string(), reversed));
    ASSERT_TRUE(saveWorksheet((folder.path / "TEXT.TXT").string(), fixture(WorksheetKind::Wks)));
    const auto in = [&](const char* name) { return (folder.path / name).string(); };
    ASSERT_EQ(::mkfifo(in("FIFO.WK1").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", in("ZERO.WK1"));

    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{in("GOOD.WK1"), "NOPE"}, "The range NOPE was not found in the\n"},
        {{in("MISSING.WK1"), "DATA"}, "MISSING.WK1 not found.\n"},
        {{in("FIFO.WK1"), "DATA"}, "FIFO.WK1 not found.\n"},
        {{in("ZERO.WK1"), "DATA"}, "ZERO.WK1 not found.\n"},
        {{in("KIND.WK1"), "DATA"}, "does not match its filename extension.\n"},
        {{in("LOCKED.WK1"), "DATA"}, "been saved with the password option."},
        {{in("CUT.WK1"), "DATA"}, "CUT.WK1"},
        {{in("BACK.WKS"), "BACK"}, "has impossible corners.\n"},
        {{in("TEXT.TXT"), "DATA"}, "is not named as a worksheet (.WKS, .WK1, .WRK or .WR1).\n"},
        {{in("GOOD.WK1")}, "Usage: getrange WORKSHEET RANGE BASE\n"},
    };
    const std::string base = (folder.path / "result").string();
    for (const auto& c : cases) {
        std::ofstream(base + ".tva") << "left by an earlier run";
        std::vector<const char*> argv{"getrange"};
        for (const std::string& a : c.arguments) argv.push_back(a.c_str());
        if (c.arguments.size() == 2) argv.push_back(base.c_str());
        std::ostringstream err;
        EXPECT_EQ(runGetrange(static_cast<int>(argv.size()), argv.data(), err), 1) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        if (c.arguments.size() == 2) {
            EXPECT_FALSE(fs::exists(base + ".tva")) << c.message;
        }
    }
}

TEST(Getrange, FindsAFileNamedInAnotherCaseOnlyWhenItIsTheOnlyOne) {
    Folder folder;
    std::ofstream(folder.path / "Results.Wks") << "x";
    EXPECT_EQ(findFileIgnoringCase((folder.path / "RESULTS.WKS").string()), (folder.path / "Results.Wks").string());
    std::ofstream(folder.path / "results.wks") << "y";
    EXPECT_EQ(findFileIgnoringCase((folder.path / "RESULTS.WKS").string()), std::nullopt);
    EXPECT_EQ(findFileIgnoringCase((folder.path / "results.wks").string()), (folder.path / "results.wks").string());
}

}  // namespace
