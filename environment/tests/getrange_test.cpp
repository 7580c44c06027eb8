/*
 * Runs getrange inside the test process through runGetrange and compares its status, streams and
 * output file with the exact texts expected. Most worksheets are put together record by record in
 * a scratch folder by fixture(), whose DATA range brings many kinds of cell together in twelve
 * cells; two tests read sample worksheets instead. The later tests go through getrange(), which
 * builds the argument array and returns an Outcome. kFixtureText is what DATA must become as range
 * data, so fixture() and that text have to change together, along with the CSV text in the test
 * that writes CSV.
 */
#include "environment/getrange/getrange_run.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"
#include "worksheet/range_reading.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace environment;
using namespace testkit;
using WorksheetBytes = testkit::Bytes;
using worksheet::WorksheetKind;
namespace opcode = worksheet::opcode;

// The two tests that read from here skip when it is not a folder, so the others can still run
// without the samples.
const fs::path kSamples = ORVALE_SAMPLE_WORKSHEETS;

// Keep scratch above path: members are initialised in the order of their declaration, and path is
// taken from scratch.
struct Folder {
    const testkit::ScratchFolder scratch{"getrange-test"};
    const fs::path path = scratch.path;
};

// No closing zero is added, although a label or string record needs one, so callers push a 0 after
// the text.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// DATA is B2:E4. Row 2: .5, -3, a centred label, an empty cell. Row 3: an INTEGER, a FORMULA with
// its stored value, a string FORMULA with its STRING record, a formatted BLANK. Row 4: NA, ERR,
// a label holding a comma and a double quote, nothing. Cells outside the range around it.
WorksheetBytes fixture(WorksheetKind kind) {
    // A range is given as first column, first row, last column, last row, each counted from 0: {1,
    // 1, 4, 3} is B2 to E4. OTHER comes first in the file, so a reader that took the first range
    // and did not look for the name would fail. The cells at A2, F3 and B5 touch three sides of
    // DATA and would show up in the output if a bound were off by one.
    WorksheetBytes bytes = worksheetBytes(
        kind, {{"OTHER", {0, 0, 0, 0}}, {"DATA", {1, 1, 4, 3}}},
        {numberCell(1, 1, 0.5), numberCell(2, 1, -3.0), labelCell(0, 1, "left of it"),
         numberCell(5, 2, 99.0), labelCell(1, 4, "below it")});
    // An EOF record is four bytes, its code and its length with no body. It has to go before more
    // cells are appended, because they would otherwise stand after the end of the worksheet.
    bytes.erase(bytes.end() - 4, bytes.end());  // EOF comes again last
    std::vector<std::uint8_t> rest;
    // A label starts with its alignment character, ^ for centred, and ends with a zero byte.
    // Neither belongs to the text: the cell must come out as "centred".
    rest = {'^'};
    for (char c : std::string("centred")) rest.push_back(static_cast<std::uint8_t>(c));
    rest.push_back(0);
    appendRecord(bytes, opcode::kLabel, cellBody(3, 1, rest));
    // The two bytes are a little-endian word in two's complement: 0xFFF9 is 65529, and 65529 -
    // 65536 = -7.
    appendRecord(bytes, opcode::kInteger, cellBody(1, 2, {0xF9, 0xFF}));  // -7
    // The stored result comes first in the record, and it is what getrange must write: nothing
    // here expects the formula to be calculated again.
    rest = doubleBytes(12.25);
    rest.insert(rest.end(), {1, 0, 3});
    appendRecord(bytes, opcode::kFormula, cellBody(2, 2, rest));
    // For a formula that gives text, the number stored is 0 and the text follows in a STRING
    // record. The cell must come out as "joined", so the reader has to let the later record
    // replace the 0.
    rest = doubleBytes(0.0);
    rest.insert(rest.end(), {1, 0, 3});
    appendRecord(bytes, opcode::kFormula, cellBody(3, 2, rest));
    rest = bytesOf("joined");
    rest.push_back(0);
    appendRecord(bytes, opcode::kString, cellBody(3, 2, rest));
    // A BLANK record carries a format but no value. It must give the same empty field as E2 and
    // E4, which have no record at all.
    appendRecord(bytes, opcode::kBlank, cellBody(4, 2, {}));
    // With the low byte first, F0 FF at the end makes this double minus infinity, which is written
    // as NA. The next record ends in F0 7F, plus infinity, which is written as ERR.
    appendRecord(bytes, opcode::kNumber, cellBody(1, 3, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF}));
    appendRecord(bytes, opcode::kNumber, cellBody(2, 3, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}));
    // The leading apostrophe is the alignment character and is dropped. The comma and the double
    // quotes after it are the characters that range data and CSV treat differently.
    rest = bytesOf("'a, \"b\"");
    rest.push_back(0);
    appendRecord(bytes, opcode::kLabel, cellBody(3, 3, rest));
    appendRecord(bytes, opcode::kEof, {});
    return bytes;
}

// The first line gives rows, then columns. Numbers lose the zero before the point, labels are
// quoted whatever they hold, and double quotes inside them become apostrophes. An empty cell
// leaves nothing between its commas, so the first two rows of data end in a comma.
const char kFixtureText[] =
    "3,4\r\n"
    ".5,-3,\"centred\",\r\n"
    "-7,12.25,\"joined\",\r\n"
    "NA,ERR,\"a, 'b'\",\r\n";

// The range is asked for as "data" though the file calls it DATA, and the extensions mix upper and
// lower case, so both must be matched without regard to case. OUTPUT has no extension here, and
// .tva is added to it. A changed label is reported on the error stream, yet the status stays 0.
TEST(Getrange, ReadsTheRangeFromEachKindOfWorksheet) {
    Folder folder;
    const struct {
        WorksheetKind kind;
        const char* name;
    } kinds[] = {{WorksheetKind::Wks, "sheet.wks"},
                 {WorksheetKind::Wk1, "SHEET.WK1"},
                 {WorksheetKind::Wrk, "Sheet.wrk"},
                 {WorksheetKind::Wr1, "sheet.WR1"}};
    for (const auto& k : kinds) {
        const fs::path sheet = folder.path / k.name;
        ASSERT_TRUE(saveWorksheet(sheet.string(), fixture(k.kind)));
        std::ostringstream out, err;
        // Each kind writes to the same base name, so a later round also has to replace the file of
        // the round before.
        const std::string base = (folder.path / "out").string();
        const char* argv[] = {"getrange", sheet.c_str(), "data", base.c_str()};
        EXPECT_EQ(runGetrange(4, argv, out, err), 0) << k.name << err.str();
        EXPECT_EQ(fileText(base + ".tva"), kFixtureText) << k.name;
        EXPECT_EQ(err.str(), "getrange: " + base +
                                 ".tva: 1 label changed (1 with double quotes written as "
                                 "apostrophes).\n");
    }
}

// Each range is a single cell, so the text is the line "1,1" and one value. DATE shows that a date
// comes out as its serial number, 35219, and not as a formatted day.
TEST(Getrange, ReadsTheNamedCellsOfRealWorksheets) {
    const struct {
        const char* file;
        const char* range;
        std::string text;
    } cases[] = {
        {"PEYNEVAL.WK1", "ASP", "1,1\r\n240\r\n"},
        {"PEYNEVAL.WK1", "DATE", "1,1\r\n35219\r\n"},
        {"PEYNEVAL.WK1", "REMARKS",
         "1,1\r\n\"Textuur binnen ~35 cm homogeen. Grond over hele diepte vochtig   (veel regen "
         "afgelopen dagen)\"\r\n"},
        {"KSBASE.WK1", "DEPTH", "1,1\r\n32\r\n"},
        {"KSBASE.WK1", "soil", "1,1\r\n\"c\"\r\n"},
        {"ksbase.wk1", "DEPTH", "1,1\r\n32\r\n"},  // named in another case, as USE names its files
    };
    if (!fs::is_directory(kSamples)) GTEST_SKIP() << "no samples in " << kSamples;
    Folder folder;
    for (const auto& c : cases) {
        std::ostringstream out, err;
        const std::string sheet = (kSamples / c.file).string(),
                          base = (folder.path / "named").string();
        const char* argv[] = {"getrange", sheet.c_str(), c.range, base.c_str()};
        EXPECT_EQ(runGetrange(4, argv, out, err), 0) << c.range << err.str();
        EXPECT_EQ(fileText(base + ".tva"), c.text) << c.range;
    }
}

// Each case must end with status 1, its own message and the earlier .tva file unchanged. The files
// are made so that each is wrong in one way, which ties a message to its cause.
TEST(Getrange, FailsWithAMessageAndLeavesAnEarlierOutputAsItWas) {
    Folder folder;
    const fs::path good = folder.path / "GOOD.WK1";
    ASSERT_TRUE(saveWorksheet(good.string(), fixture(WorksheetKind::Wk1)));
    WorksheetBytes wrongKind = fixture(WorksheetKind::Wk1);
    // Bytes 0 to 3 hold the code and length of the first record, so index 4 is the low byte of the
    // version word. Changing it turns 0x0406 into 0x0404 while the name still ends in .WK1.
    wrongKind[4] = 0x04;  // a WKS version code in a WK1 file
    ASSERT_TRUE(saveWorksheet((folder.path / "KIND.WK1").string(), wrongKind));
    WorksheetBytes locked;
    // This worksheet has no named ranges at all. The password must therefore be noticed before
    // DATA is looked up, or the message would be that the range was not found.
    appendRecord(locked, opcode::kBof, {0x06, 0x04});
    appendRecord(locked, opcode::kPassword, {1, 2, 3, 4});
    appendRecord(locked, opcode::kEof, {});
    ASSERT_TRUE(saveWorksheet((folder.path / "LOCKED.WK1").string(), locked));
    WorksheetBytes cut = fixture(WorksheetKind::Wk1);
    // The last 40 bytes are the EOF record (4), the label (17), the ERR cell (17) and 2 bytes of
    // the NA cell. The file thus stops inside a record, and not cleanly between two of them.
    cut.erase(cut.end() - 40, cut.end());
    ASSERT_TRUE(saveWorksheet((folder.path / "CUT.WK1").string(), cut));
    // The first corner, D4, lies below and to the right of the last, B2. Counting columns as last
    // minus first plus one would give 1 - 3 + 1 = -1.
    WorksheetBytes reversed =
        worksheetBytes(WorksheetKind::Wks, {{"BACK", {3, 3, 1, 1}}}, {numberCell(0, 0, 1.0)});
    ASSERT_TRUE(saveWorksheet((folder.path / "BACK.WKS").string(), reversed));
    ASSERT_TRUE(saveWorksheet((folder.path / "TEXT.TXT").string(), fixture(WorksheetKind::Wks)));
    const auto in = [&](const char* name) { return (folder.path / name).string(); };
    // Opening a FIFO for reading waits until something opens it for writing, which nothing here
    // does. If getrange opened the file before looking at its type, this test would hang instead
    // of failing.
    ASSERT_EQ(::mkfifo(in("FIFO.WK1").c_str(), 0600), 0);
    // Reading /dev/zero never comes to an end, so the type has to be checked on what the symlink
    // points to and before the contents are read.
    fs::create_symlink("/dev/zero", in("ZERO.WK1"));

    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{in("GOOD.WK1"), "NOPE"}, "The range NOPE was not found in the file "},
        {{in("MISSING.WK1"), "DATA"}, "MISSING.WK1 not found.\n"},
        {{in("FIFO.WK1"), "DATA"}, "FIFO.WK1 is a FIFO, not a regular file.\n"},
        {{in("ZERO.WK1"), "DATA"}, "ZERO.WK1 is a device, not a regular file.\n"},
        {{folder.path.string(), "DATA"}, " is a folder, not a regular file.\n"},
        {{in("GOOD.WK1"), "DATA", ""}, "getrange: an empty OUTPUT name (usage: "},
        {{in("KIND.WK1"), "DATA"}, "does not match its filename extension.\n"},
        {{in("LOCKED.WK1"), "DATA"}, "was saved with the password option; resave it"},
        {{in("CUT.WK1"), "DATA"}, "CUT.WK1"},
        {{in("BACK.WKS"), "BACK"}, "has impossible corners.\n"},
        {{in("TEXT.TXT"), "DATA"}, "is not named as a worksheet (.WKS, .WK1, .WRK or .WR1).\n"},
    };
    const std::string base = (folder.path / "result").string();
    for (const auto& c : cases) {
        // The file is written anew for each case, so damage done by one run is not carried into
        // the check of the next.
        std::ofstream(base + ".tva") << "left by an earlier run";
        // argv only points into the strings of c.arguments and base, which must stay alive and
        // unchanged until runGetrange returns.
        std::vector<const char*> argv{"getrange"};
        for (const std::string& a : c.arguments) argv.push_back(a.c_str());
        // Cases with two arguments get the common output name. The case that brings three gives
        // its own, empty, OUTPUT.
        if (c.arguments.size() == 2) argv.push_back(base.c_str());
        // An empty name would have been a hidden ".tva" in the current folder.
        EXPECT_FALSE(fs::exists(".tva")) << c.message;
        std::ostringstream out, err;
        EXPECT_EQ(runGetrange(static_cast<int>(argv.size()), argv.data(), out, err), 1)
            << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(fileText(base + ".tva"), "left by an earlier run") << c.message;
    }
}

// Needs a file system that tells upper from lower case, since Results.Wks and results.wks stand
// side by side. One match gives the name as it is on disk. Two matches with neither exact give
// nothing, because there is no ground to choose. An exact name wins even when another spelling
// exists.
TEST(Getrange, FindsAFileNamedInAnotherCaseOnlyWhenItIsTheOnlyOne) {
    Folder folder;
    std::ofstream(folder.path / "Results.Wks") << "x";
    EXPECT_EQ(worksheet::findFileIgnoringCase((folder.path / "RESULTS.WKS").string()),
              (folder.path / "Results.Wks").string());
    std::ofstream(folder.path / "results.wks") << "y";
    EXPECT_EQ(worksheet::findFileIgnoringCase((folder.path / "RESULTS.WKS").string()),
              std::nullopt);
    EXPECT_EQ(worksheet::findFileIgnoringCase((folder.path / "results.wks").string()),
              (folder.path / "results.wks").string());
}

struct Outcome {
    int status;
    std::string out, err;
};

// Puts the program's name first, as a command line does. There is no null pointer after the last
// argument, so runGetrange has to go by the count. The pointers borrow from arguments, which
// outlives the call.
Outcome getrange(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"getrange"};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = runGetrange(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

// The names mix upper and lower case on purpose: the extension must agree with the kind however it
// is written.
const struct {
    WorksheetKind kind;
    const char* name;
} kKinds[] = {{WorksheetKind::Wks, "sheet.wks"},
              {WorksheetKind::Wk1, "SHEET.WK1"},
              {WorksheetKind::Wrk, "Sheet.wrk"},
              {WorksheetKind::Wr1, "sheet.WR1"}};

// Column letters run on from Z to AA: column 26 is AA, 27 is AB, and 255 is IV (255 = 9 * 26 + 21,
// where the first letter is the ninth and the second the one at index 21). Rows are shown one
// higher than stored, 9 as 10. ZED before A proves that the list is not sorted.
TEST(Getrange, ListsTheNamedRangesOfEachKindInFileOrder) {
    Folder folder;
    for (const auto& k : kKinds) {
        const fs::path sheet = folder.path / k.name;
        ASSERT_TRUE(saveWorksheet(
            sheet.string(),
            worksheetBytes(k.kind, {{"ZED", {1, 1, 4, 3}}, {"A", {27, 9, 255, 8191}}}, {})));
        const Outcome run = getrange({sheet.string()});
        EXPECT_EQ(run.status, 0) << k.name << run.err;
        EXPECT_EQ(run.out, "ZED\tB2..E4\nA\tAB10..IV8192\n") << k.name;

        // Written over the same path. A worksheet without names is an answer and not an error, so
        // the sentence goes to the output stream.
        ASSERT_TRUE(
            saveWorksheet(sheet.string(), worksheetBytes(k.kind, {}, {numberCell(0, 0, 1)})));
        EXPECT_EQ(getrange({sheet.string()}).out, sheet.string() + " has no named ranges.\n")
            << k.name;
    }
}

// A null listing stands for a worksheet without named ranges, whose message holds the path and so
// is put together in the loop. A range of one cell is still listed with both corners, as in
// B3..B3.
TEST(Getrange, ListsTheNamedRangesOfRealWorksheets) {
    const struct {
        const char* file;
        const char* listing;
    } cases[] = {
        {"KSBASE.WK1",
         "DATE\tB3..B3\nDEPTH\tG3..G3\nLSF\tI3..I3\nOBSERV\tA3..A3\nR_\tH3..H3\nSOIL\tE3.."
         "E3\nTEXT\tF3..F3\nX\tC3..C3\n"
         "Y\tD3..D3\n"},
        {"PEYNEVAL.WK1",
         "ASP\tF2..F2\nDATE\tB2..B2\nLANDUS\tJ2..J2\nNO\tA2..A2\nREMARKS\tAJ2..AJ2\nSHCOV\tN2.."
         "N2\nSHMAX\tP2..P2\n"
         "SHMIN\tO2..O2\nSLOP\tE2..E2\nSOIL\tG2..G2\nSTON\tI2..I2\nTEXT\tH2..H2\nTHMAX\tM2.."
         "M2\nTHMIN\tL2..L2\n"
         "TOCOV\tR2..R2\nTRCOV\tK2..K2\nUNCOV\tQ2..Q2\nX\tC2..C2\nY\tD2..D2\n"},
        {"PF.WK1", nullptr},
        {"testLotus123.wks", nullptr},
    };
    if (!fs::is_directory(kSamples)) GTEST_SKIP() << "no samples in " << kSamples;
    for (const auto& c : cases) {
        const std::string sheet = (kSamples / c.file).string();
        const Outcome run = getrange({sheet});
        EXPECT_EQ(run.status, 0) << c.file << run.err;
        EXPECT_EQ(run.out, c.listing ? c.listing : sheet + " has no named ranges.\n") << c.file;
    }
}

// The extension is .CSV in capitals and must still choose CSV. This form has no line with rows and
// columns, keeps the zero in 0.5, and doubles the quotes in a label instead of changing them.
TEST(Getrange, WritesTheRangeAsCsvFromEachKind) {
    Folder folder;
    for (const auto& k : kKinds) {
        const fs::path sheet = folder.path / k.name;
        ASSERT_TRUE(saveWorksheet(sheet.string(), fixture(k.kind)));
        const std::string csv = (folder.path / "out.CSV").string();
        const Outcome run = getrange({sheet.string(), "DATA", csv});
        EXPECT_EQ(run.status, 0) << k.name << run.err;
        EXPECT_EQ(fileText(csv),
                  "0.5,-3,centred,\r\n-7,12.25,joined,\r\nNA,ERR,\"a, \"\"b\"\"\",\r\n")
            << k.name;
    }
}

// Labels are quoted only when a CSV reader would otherwise split them or take them for something
// else; numbers come out in the fewest digits that read back to the same double.
TEST(Getrange, CsvQuotesLabelsThatNeedItAndKeepsEveryDigitOfNumbers) {
    // The cell is built directly, so text holds what remains once the alignment character has been
    // taken off.
    const auto label = [](std::string text) {
        worksheet::CellContent cell;
        cell.opcode = opcode::kLabel;
        cell.text = std::move(text);
        return cell;
    };
    const auto number = [](double value) {
        worksheet::CellContent cell;
        cell.opcode = opcode::kNumber;
        cell.number = value;
        return cell;
    };
    // Labels that read as a number, such as 12 or -1e5, are quoted, while 12 apples is not because
    // the whole text is no number. The label na is quoted to tell it from the value NA, and an
    // empty label gives two quotes where an empty cell gives nothing. Fewest digits means
    // significant digits, not characters: 1e-4 needs one digit and is still written as 0.0001.
    const struct {
        worksheet::CellContent cell;
        const char* field;
    } cases[] = {
        {label("plain words"), "plain words"},
        {label("a,b"), "\"a,b\""},
        {label("say \"hi\""), "\"say \"\"hi\"\"\""},
        {label("two\nlines"), "\"two\nlines\""},
        {label(" lead"), "\" lead\""},
        {label("trail "), "\"trail \""},
        {label("12"), "\"12\""},
        {label("-1e5"), "\"-1e5\""},
        {label(""), "\"\""},
        {label("na"), "\"na\""},
        {label("12 apples"), "12 apples"},
        {number(0.1), "0.1"},
        {number(1.0 / 3), "0.3333333333333333"},
        {number(-0.5), "-0.5"},
        {number(1e-4), "0.0001"},
        {number(123456.25), "123456.25"},
        {number(1e15), "1e+15"},
        {number(1e21), "1e+21"},
        {number(5e-324), "5e-324"},
        {number(123456789012), "123456789012"},
        {number(-INFINITY), "NA"},
        {number(INFINITY), "ERR"},
        {number(NAN), "NA"},
    };
    for (const auto& c : cases) {
        // One row of two columns with only the second filled. The missing first cell accounts for
        // the comma that the expected line begins with, and the key is row, then column.
        worksheet::RangeCells range{1, 2, {}};
        range.cells[{0, 1}] = c.cell;
        EXPECT_EQ(worksheet::csvText(range), std::string(",") + c.field + "\r\n") << c.field;
        // Checks the table itself: each expected number must read back to the very double it was
        // made from. Labels, NA and ERR have no such number and are passed over.
        if (c.cell.opcode == opcode::kNumber && std::isfinite(c.cell.number)) {
            EXPECT_EQ(std::strtod(c.field, nullptr), c.cell.number) << c.field;
        }
    }
}

// Nothing under the output's name is removed or replaced before the range has been read, and
// the worksheet itself is never an output.
TEST(Getrange, TouchesTheOutputOnlyOnceTheRangeHasBeenRead) {
    // The second case names the output colours.wks, which differs from the worksheet in case alone
    // and must still be recognised as the same file. In the last case the folder is missing, and
    // notes.txt only serves to show that nothing else was harmed.
    Folder folder;
    const auto in = [&](const char* name) { return (folder.path / name).string(); };
    ASSERT_TRUE(saveWorksheet(in("COLOURS.WKS"), fixture(WorksheetKind::Wks)));
    const std::string worksheet = fileText(in("COLOURS.WKS"));
    std::ofstream(in("notes.txt")) << "my notes";
    const struct {
        std::vector<std::string> arguments;
        const char* message;
        const char* untouched;
    } cases[] = {
        {{in("COLOURS.WKS"), "DATA", in("COLOURS.WKS")}, "is the worksheet", "COLOURS.WKS"},
        {{in("COLOURS.WKS"), "DATA", in("colours.wks")}, "is the worksheet", "COLOURS.WKS"},
        {{in("nosuch.wks"), "DATA", in("notes.txt")}, "nosuch.wks not found.", "notes.txt"},
        {{in("COLOURS.WKS"), "NOPE", in("notes.txt")}, "The range NOPE was not found", "notes.txt"},
        {{in("COLOURS.WKS"), "DATA", in("no/such/folder/out.csv")}, "cannot write", "notes.txt"},
    };
    for (const auto& c : cases) {
        const std::string before = fileText(in(c.untouched));
        const Outcome run = getrange(c.arguments);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(fileText(in(c.untouched)), before) << c.message;
    }
    EXPECT_EQ(fileText(in("COLOURS.WKS")), worksheet);

    // A good run replaces the file through a temporary one that does not stay behind.
    const Outcome run = getrange({in("COLOURS.WKS"), "DATA", in("notes.txt")});
    // An OUTPUT that has an extension other than .csv is used as it stands and gets range data:
    // the text lands in notes.txt, and no .tva is added.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fileText(in("notes.txt")), kFixtureText);
    // The two entries are the worksheet and notes.txt. A temporary file left behind would make
    // three.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 2);
}

// A wrong command line, or a file that is no worksheet, is said in one line naming the program
// (and the file), not with the whole usage.
TEST(Getrange, SaysInOneLineWhatIsWrong) {
    Folder folder;
    const auto in = [&](const char* name) { return (folder.path / name).string(); };
    std::ofstream(in("notes.wks")) << "Shopping: milk, eggs\n";
    std::ofstream(in("empty.wk1"));
    WorksheetBytes later;  // a worksheet of a later release, which getrange does not read
    // Here the version word is 0x1000, low byte first. The file begins with a well-formed BOF
    // record and is refused for its version alone.
    appendRecord(later, opcode::kBof, {0x00, 0x10});
    appendRecord(later, opcode::kEof, {});
    ASSERT_TRUE(saveWorksheet(in("LATER.WK1"), later));
    const std::string usage =
        " (usage: getrange WORKSHEET [RANGE OUTPUT]; getrange --help says more)\n";
    // MINE.WKS is not in the folder made here, yet those cases expect a complaint about the
    // arguments. The command line must therefore be judged before a file is looked for. A word
    // that starts with a dash counts as an option in the place of RANGE as well as in that of
    // WORKSHEET.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "getrange: no WORKSHEET given" + usage},
        {{"MINE.WKS", "TESTDATA"},
         "getrange: no OUTPUT given to write the range TESTDATA into" + usage},
        {{"MINE.WKS", "TESTDATA", "out", "more"}, "getrange: too many arguments" + usage},
        {{"--list"}, "getrange: unknown option --list" + usage},
        {{"MINE.WKS", "--csv", "out"}, "getrange: unknown option --csv" + usage},
        {{in("notes.wks")},
         "getrange: " + in("notes.wks") +
             " is not a worksheet (no 1-2-3 or Symphony beginning record).\n"},
        {{in("notes.wks"), "DATA", in("out.csv")},
         "getrange: " + in("notes.wks") +
             " is not a worksheet (no 1-2-3 or Symphony beginning record).\n"},
        {{in("empty.wk1")},
         "getrange: " + in("empty.wk1") +
             " is not a worksheet (no 1-2-3 or Symphony beginning record).\n"},
        {{in("LATER.WK1")},
         "getrange: " + in("LATER.WK1") +
             " is not a worksheet (no 1-2-3 or Symphony beginning record).\n"},
        {{in("nothing.wks")}, "getrange: " + in("nothing.wks") + " not found.\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = getrange(c.arguments);
        EXPECT_EQ(run.status, 1) << c.message;
        // Compares the whole text, so an extra line or a second message would fail the test.
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(in("out.csv")));
}

// Labels the range-data format cannot carry are changed as before, and said once; CSV carries
// them all.
TEST(Getrange, SaysWhatTheRangeDataFormChanged) {
    // The fourth label has both quotes and line ends. It counts once among the 4 labels changed
    // but under both reasons, which is why the reasons add up to 2 + 2 + 1 = 5. Its \r and \n
    // become one blank each, so 'q' is followed by two. Of the two zeros, only the negative one is
    // reported.
    Folder folder;
    const std::string sheet = (folder.path / "LABELS.WK1").string();
    const std::string longLabel(300, 'x');
    ASSERT_TRUE(saveWorksheet(
        sheet,
        worksheetBytes(WorksheetKind::Wk1, {{"DATA", {0, 0, 6, 0}}},
                       {labelCell(0, 0, "say \"hi\""), labelCell(1, 0, "two\nlines"),
                        labelCell(2, 0, longLabel), labelCell(3, 0, "\"q\"\r\n"),
                        labelCell(4, 0, "plain"), numberCell(5, 0, -0.0), numberCell(6, 0, 0.0)})));
    const std::string tva = (folder.path / "out.tva").string();
    const Outcome data = getrange({sheet, "DATA", tva});
    EXPECT_EQ(data.status, 0);
    EXPECT_EQ(fileText(tva), "1,7\r\n\"say 'hi'\",\"two lines\",\"" + longLabel.substr(0, 240) +
                                 "\",\"'q'  \",\"plain\",0,0\r\n");
    EXPECT_EQ(data.err, "getrange: " + tva +
                            ": 4 labels changed (2 with double quotes written as apostrophes, 2 "
                            "with line ends written as blanks, 1 cut to 240 characters); 1 "
                            "number -0 written as 0.\n");

    // The same range as CSV loses nothing: the label of 300 characters stays whole, line ends stay
    // inside quotes, and -0 keeps its sign. The error stream therefore has to be empty.
    const std::string csv = (folder.path / "out.csv").string();
    const Outcome table = getrange({sheet, "DATA", csv});
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(fileText(csv), "\"say \"\"hi\"\"\",\"two\nlines\"," + longLabel +
                                 ",\"\"\"q\"\"\r\n\",plain,-0,0\r\n");
    EXPECT_EQ(table.err, "");
}

// The cells come out the same whatever the order of their records: in row order they are written
// as they are read, otherwise gathered first; a later record of a cell replaces the earlier.
TEST(Getrange, WritesTheSameTextWhateverTheOrderOfTheCellRecords) {
    const auto number = [](std::uint16_t column, std::uint16_t row, double value) {
        return Record{opcode::kNumber, cellBody(column, row, doubleBytes(value))};
    };
    // A LABEL needs an alignment character before its text and a STRING has none. Adding one to a
    // STRING would put an apostrophe into the cell.
    const auto text = [](std::uint16_t code, std::uint16_t column, std::uint16_t row,
                         const std::string& characters) {
        Bytes rest;
        if (code == opcode::kLabel) rest.push_back('\'');
        for (char c : characters) rest.push_back(static_cast<std::uint8_t>(c));
        rest.push_back(0);
        return Record{code, cellBody(column, row, rest)};
    };
    Bytes formulaRest = doubleBytes(2.5);
    formulaRest.insert(formulaRest.end(), {1, 0, 3});
    // The stored 2.5 must give way to the s of the STRING record. The cell called outside lies at
    // J10, beyond the range, and stale is an earlier value of A1 that must lose to the later 1.
    const Record one = number(0, 0, 1), a = text(opcode::kLabel, 1, 0, "a"),
                 formula{opcode::kFormula, cellBody(2, 0, formulaRest)},
                 string = text(opcode::kString, 2, 0, "s"), quarter = number(1, 1, -0.25),
                 z = text(opcode::kLabel, 2, 1, "z"), outside = number(9, 9, 7),
                 stale = number(0, 0, 99);
    // In the first case the outside cell, on row 10, stands between the two rows of the range and
    // must not disturb them. Where a STRING comes before its formula, it has nothing to belong to
    // yet, and the one after the formula supplies the text.
    const struct {
        const char* order;
        std::vector<Record> records;
    } cases[] = {
        {"rows", {one, a, formula, string, outside, quarter, z}},
        {"reversed", {z, quarter, formula, string, a, one}},
        {"a cell given twice in a row", {stale, one, a, formula, string, quarter, z}},
        {"a cell given again at the end", {stale, a, formula, string, quarter, z, one}},
        {"a string before its formula", {one, a, string, formula, string, quarter, z}},
    };
    Folder folder;
    const std::string sheet = (folder.path / "ORDER.WKS").string();
    for (const auto& c : cases) {
        WorksheetBytes bytes = worksheetBytes(WorksheetKind::Wks, {{"DATA", {0, 0, 2, 1}}}, {});
        bytes.erase(bytes.end() - 4, bytes.end());  // EOF comes again last
        for (const Record& record : c.records) appendRecord(bytes, record.code, record.body);
        appendRecord(bytes, opcode::kEof, {});
        ASSERT_TRUE(saveWorksheet(sheet, bytes));
        const std::string tva = (folder.path / "out.tva").string(),
                          csv = (folder.path / "out.csv").string();
        EXPECT_EQ(getrange({sheet, "DATA", tva}).status, 0) << c.order;
        EXPECT_EQ(fileText(tva), "2,3\r\n1,\"a\",\"s\"\r\n,-.25,\"z\"\r\n") << c.order;
        EXPECT_EQ(getrange({sheet, "DATA", csv}).status, 0) << c.order;
        EXPECT_EQ(fileText(csv), "1,a,s\r\n,-0.25,z\r\n") << c.order;
        EXPECT_EQ(filesIn(folder.path).size(), 3u) << c.order;  // no temporary file left behind
    }
}

// The output goes through the file library: a FIFO at its name is refused untouched, a symlink
// written through.
TEST(Getrange, WritesTheOutputAsTheFileLibraryDoes) {
    // Opening a FIFO for writing waits for a reader, so the refusal must come before the open. The
    // file must also still be a FIFO afterwards, and not have been replaced by a regular one.
    Folder folder;
    const auto in = [&](const char* name) { return (folder.path / name).string(); };
    ASSERT_TRUE(saveWorksheet(in("COLOURS.WKS"), fixture(WorksheetKind::Wks)));
    ASSERT_EQ(::mkfifo(in("pipe.csv").c_str(), 0600), 0);
    const Outcome piped = getrange({in("COLOURS.WKS"), "DATA", in("pipe.csv")});
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err, "getrange: cannot write " + in("pipe.csv") + ": it is a FIFO\n");
    EXPECT_TRUE(fs::is_fifo(in("pipe.csv")));

    std::ofstream(in("answers.tva")) << "old";
    // The link's target is relative to the folder the link is in. Renaming a finished file onto
    // the link's own name would leave a regular file there and the old text in answers.tva, so
    // both are checked.
    fs::create_symlink("answers.tva", in("link.tva"));
    EXPECT_EQ(getrange({in("COLOURS.WKS"), "DATA", in("link.tva")}).status, 0);
    EXPECT_TRUE(fs::is_symlink(in("link.tva")));
    EXPECT_EQ(fileText(in("answers.tva")), kFixtureText);
}

// rfind with position 0 can match at the very start only, so this asks whether the help begins
// with the usage line. Help that was asked for goes to the output stream with status 0.
TEST(Getrange, AnswersHelpAndVersion) {
    const Outcome help = getrange({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: getrange WORKSHEET [RANGE OUTPUT]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("as CSV when OUTPUT\nends in .csv"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    const Outcome version = getrange({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "getrange 1.0\n");
}

}  // namespace
