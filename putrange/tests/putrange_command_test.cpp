// The real putrange program, run in a scratch folder: arguments, standard input, exit status,
// standard error and output, and the files that exist afterwards.
#include "putrange/tests/putrange_runs.h"
#include "testkit/destination_kinds.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace {

using namespace rwtest;

// Goes to standard output, also on runs that fail.
const std::string kBanner = "\nTavola! Putrange version 2.46\n\n";
// Goes to standard error after wrong arguments. The --help test reuses it without its first line,
// so that line must stay the one that ends at the first newline.
const std::string kUsage =
    "Invalid arguments.\n"
    "The allowed formats are:\n"
    "PUTRANGE\n"
    "PUTRANGE (source worksheet) (range name) (data file[.TVA]) (dest. worksheet)\n";
// The prompts end without a newline, and the answers come from a file and are not echoed, so in
// the expected output one prompt follows the other directly.
const std::string kP1 = "Worksheet Filename[.W??]:   ";
const std::string kP2 = "Range Name:                 ";
const std::string kP3 = "Range File[.TVA]:           ";
const std::string kP4 = "Destination Filename[.W??]: ";
const std::string kPrompts = kP1 + kP2 + kP3 + kP4;
// Output of a run whose names were accepted but which failed later: one more newline after the
// banner. Wrong arguments give the banner alone.
const std::string kFailed = kBanner + "\n";
// The contents of exists.wk1 before each run. They are no worksheet, so finding them unchanged
// shows that nothing was written over them.
const std::string kKeep = "an existing destination\n";

// One run of the program and what it must leave. Empty args make it prompt, with input as the
// answers. present and absent name files in the scratch folder; a name in present is also allowed
// to be new. replacesExisting concerns exists.wk1 alone.
struct CommandCase {
    const char* what;
    std::vector<std::string> args;  // "$DIR" stands for the scratch folder
    std::string input;
    int status;
    std::string err;
    std::string out;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    bool replacesExisting = false;
};

// The cells are the same for each fixture, A1, A4 and D4; the kind and the corners of RESULTS
// vary. The corners may lie far outside the used area, as some of the refusals below need.
Sheet sourceSheet(WorksheetKind kind, std::uint16_t c0, std::uint16_t r0, std::uint16_t c1,
                  std::uint16_t r1) {
    Sheet s;
    addStart(s, kind, 3, 3, {{0, 0, 3}, {3, 3, 3}});
    addName(s, "RESULTS", c0, r0, c1, r1);
    addLabel(s, 0xFF, 0, 0, '\'', "old");
    addNumber(s, 0xFF, 0, 3, 1.5);
    addNumber(s, 0xFF, 3, 3, 2.5);
    addEof(s);
    return s;
}

// The files every case starts with.
void makeFixtures(const ScratchDir& dir) {
    // RESULTS is A1:B3, which the 3 rows of 2 cells in d.tva fill exactly.
    writeFile(dir / "src.wk1", sourceSheet(WorksheetKind::Wk1, 0, 0, 1, 2).bytes);
    // Asked for as MIXED.WK1 by the case about names in another case.
    writeFile(dir / "mixed.wk1", sourceSheet(WorksheetKind::Wk1, 0, 0, 1, 2).bytes);
    // Ends at column 255 and row 8191, which is IV8192, the last cell of the worksheet.
    writeFile(dir / "corner.wk1", sourceSheet(WorksheetKind::Wk1, 0, 0, 255, 8191).bytes);
    // Starts at column 255, so the second column of two.tva would land on 256, one past IV.
    writeFile(dir / "wide.wk1", sourceSheet(WorksheetKind::Wk1, 255, 0, 300, 0).bytes);
    // A Wks start under a wk1 extension, so that contents and name disagree.
    writeFile(dir / "wrong.wk1", sourceSheet(WorksheetKind::Wks, 0, 0, 1, 2).bytes);
    Sheet noEof = sourceSheet(WorksheetKind::Wk1, 0, 0, 1, 2);
    // The EOF record has no body, so its code and length are the last four bytes.
    noEof.bytes.erase(noEof.bytes.end() - 4, noEof.bytes.end());
    writeFile(dir / "noeof.wk1", noEof.bytes);
    // Has no named range at all: the password message must come, not the one about a range that
    // was not found.
    Sheet pw;
    addBof(pw, WorksheetKind::Wk1);
    addRecord(pw, 0x4B, {0, 0, 0, 0});
    addEof(pw);
    writeFile(dir / "pw.wk1", pw.bytes);
    writeFile(dir / "exists.wk1", kKeep);
    writeFile(dir / "d.tva", "3,2\n1,2\n3,4\n5,6\n");
    writeFile(dir / "bad.tva", "1,1\nx\n");
    // Four rows for a range of three.
    writeFile(dir / "big.tva", "4,2\n1,2\n3,4\n5,6\n7,8\n");
    writeFile(dir / "two.tva", "1,2\n1,2\n");
    // Opened the ordinary way, a FIFO holds the program until something writes into it.
    for (const char* fifo : {"fifo.tva", "fifo.wk1"}) {
        if (::mkfifo((dir / fifo).c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
    }
    std::filesystem::create_directory(dir / "folder.wk1");
    // Links give the devices names in the folder with the right extensions. Reading /dev/zero
    // would not come to an end, and /dev/null would swallow a destination without an error.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.tva");
    std::filesystem::create_symlink("/dev/null", dir / "null.wk1");
}

// The names in the folder.
std::set<std::string> namesIn(const ScratchDir& dir) {
    // A set, so that the test can add the names it expects and look up the ones it finds.
    const std::vector<std::string> names = filesIn(dir.path);
    return {names.begin(), names.end()};
}

const std::string kLong = std::string(57, 's') + ".wk1";  // 61 characters

// Some cases fix limits and order. In the 80-character case, 7 letters and 73 blanks fill the line
// exactly, so "other" is dropped; one blank fewer would leave a second word. A range name of 16
// characters is refused at the prompt but accepted on the command line, where it fails in the
// lookup; 17 are refused there too. An x.wk3 source with bad data reports the data, so the data
// file is read before the source's extension is judged. An empty answer repeats its prompt without
// a message.
const CommandCase kCases[] = {
    {"four names", {"src.wk1", "results", "d", "out"}, "", 0, "", kBanner, {"out.wk1"}, {}},
    {"absolute paths",
     {"$DIR/src.wk1", "results", "$DIR/d.tva", "$DIR/out"},
     "",
     0,
     "",
     kBanner,
     {"out.wk1"},
     {}},
    {"prompts",
     {},
     "src.wk1\nresults\nd.tva\nout.wk1\n",
     0,
     "",
     kBanner + kPrompts,
     {"out.wk1"},
     {}},
    {"two names at a prompt, then an empty line",
     {},
     "src.wk1 other\n\nsrc.wk1\nresults\nd\nout\n",
     0,
     "Argument(s) invalid. Try again...\n",
     kBanner + kP1 + kP1 + kPrompts,
     {"out.wk1"},
     {}},
    {"16-character range name at the prompt",
     {},
     "src.wk1\nABCDEFGHIJKLMNOP\nresults\nd\nout\n",
     0,
     "Argument(s) invalid. Try again...\n",
     kBanner + kP1 + kP2 + kP2 + kP3 + kP4,
     {"out.wk1"},
     {}},
    {"only the first 80 characters of a prompt line count",
     {},
     "src.wk1" + std::string(73, ' ') + "other\nresults\nd\nout\n",
     0,
     "",
     kBanner + kPrompts,
     {"out.wk1"},
     {}},
    {"CR LF lines at the prompts",
     {},
     "src.wk1\r\nresults\r\nd\r\nout\r\n",
     0,
     "",
     kBanner + kPrompts,
     {"out.wk1"},
     {}},
    {"switch with the name at a prompt",
     {},
     "src.wk1\nresults\nd\nexists.wk1 /o\n",
     0,
     "",
     kBanner + kPrompts,
     {"exists.wk1"},
     {},
     true},
    {"bad switch at a prompt forgets the line",
     {},
     "/x src.wk1\nsrc.wk1\nresults\nd\nout\n",
     0,
     "Error: 'x': invalid switch value.\n",
     kBanner + kP1 + kPrompts,
     {"out.wk1"},
     {}},
    {"input ends before the four names",
     {},
     "src.wk1\nresults\n",
     1,
     kUsage,
     kBanner + kP1 + kP2 + kP3 + "\n",
     {},
     {"out.wk1"}},
    {"only a switch", {"/o"}, "", 1, kUsage, kBanner, {}, {}},
    {"bad switch letter",
     {"/x", "src.wk1", "results", "d", "out"},
     "",
     1,
     "Error: 'x': invalid switch value.\n" + kUsage,
     kBanner,
     {},
     {"out.wk1"}},
    {"N taken like n",
     {"src.wk1", "results", "d", "out", "/N"},
     "",
     0,
     "",
     kBanner,
     {"out.wk1"},
     {}},
    {"a lone slash does nothing",
     {"/", "src.wk1", "results", "d", "out"},
     "",
     0,
     "",
     kBanner,
     {"out.wk1"},
     {}},
    {"five names",
     {"src.wk1", "results", "d", "out", "more"},
     "",
     1,
     kUsage,
     kBanner,
     {},
     {"out.wk1"}},
    {"three names", {"src.wk1", "results", "d"}, "", 1, kUsage, kBanner, {}, {}},
    {"61-character source name",
     {kLong, "results", "d", "out"},
     "",
     1,
     "Error: " + kLong + ": argument too long\n" + kUsage,
     kBanner,
     {},
     {}},
    {"destination differing only in case",
     {"src.wk1", "results", "d", "SRC.WK1"},
     "",
     1,
     "Error: source and destination have same name.\n",
     kFailed,
     {"src.wk1"},
     {"SRC.WK1"}},
    {"another path to the source",
     {"/o", "src.wk1", "results", "d", "./src.wk1"},
     "",
     1,
     "Error: source and destination have same name.\n",
     kFailed,
     {"src.wk1"},
     {}},
    {"destination is the data file",
     {"/o", "src.wk1", "results", "d.tva", "d.tva"},
     "",
     1,
     "Error: range file and destination have same name.\n",
     kFailed,
     {"d.tva"},
     {}},
    {"WK3 source",
     {"x.wk3", "results", "d", "out"},
     "",
     1,
     "Error: x.wk3 has invalid extension.\n",
     kFailed,
     {},
     {"x.wk3", "out.wk3", "out"}},
    {"WK3 source with a bad data file",
     {"x.wk3", "results", "bad.tva", "out"},
     "",
     1,
     "bad.tva: unknown argument.\nError found at (1-based) row,col = 1,1\n",
     kFailed,
     {},
     {"x.wk3"}},
    {"data file missing",
     {"src.wk1", "results", "none", "out"},
     "",
     1,
     "Can't open none.TVA\n",
     kFailed,
     {},
     {"out.wk1"}},
    {"existing destination",
     {"src.wk1", "results", "d", "exists.wk1"},
     "",
     1,
     "Error: exists.wk1: already exists.\n",
     kFailed,
     {"exists.wk1"},
     {}},
    {"existing destination with o",
     {"src.wk1", "results", "d", "exists.wk1", "/o"},
     "",
     0,
     "",
     kBanner,
     {"exists.wk1"},
     {},
     true},
    {"a failed run leaves an existing destination as it was",
     {"/o", "noeof.wk1", "results", "d", "exists.wk1"},
     "",
     1,
     "Error: Disk error, or noeof.wk1: unexpected end of file in merge.\n",
     kFailed,
     {"exists.wk1"},
     {}},
    {"range data is a FIFO",
     {"src.wk1", "results", "fifo.tva", "out"},
     "",
     1,
     "Can't open fifo.tva\n",
     kFailed,
     {},
     {"out.wk1"}},
    {"range data is a device",
     {"src.wk1", "results", "zero.tva", "out"},
     "",
     1,
     "Can't open zero.tva\n",
     kFailed,
     {},
     {"out.wk1"}},
    {"source is a FIFO",
     {"fifo.wk1", "results", "d", "out"},
     "",
     1,
     "Error: fifo.wk1: could not open; new worksheet creation failed.\n",
     kFailed,
     {},
     {"out.wk1"}},
    {"destination is a FIFO",
     {"src.wk1", "results", "d", "fifo.wk1"},
     "",
     1,
     "Error: fifo.wk1: already exists.\n",
     kFailed,
     {},
     {}},
    {"destination is a FIFO with o",
     {"/o", "src.wk1", "results", "d", "fifo.wk1"},
     "",
     1,
     "Error: fifo.wk1: cannot create. It is a FIFO.\n",
     kFailed,
     {},
     {}},
    {"destination is a folder with o",
     {"/o", "src.wk1", "results", "d", "folder.wk1"},
     "",
     1,
     "Error: folder.wk1: cannot create. It is a folder.\n",
     kFailed,
     {},
     {}},
    {"destination is a device with o",
     {"/o", "src.wk1", "results", "d", "null.wk1"},
     "",
     1,
     "Error: null.wk1: cannot create. It is a device.\n",
     kFailed,
     {},
     {}},
    {"o then n",
     {"/on", "src.wk1", "results", "d", "exists.wk1"},
     "",
     1,
     "Error: exists.wk1: already exists.\n",
     kFailed,
     {"exists.wk1"},
     {}},
    {"destination folder missing",
     {"src.wk1", "results", "d", "nodir/out"},
     "",
     1,
     "Error: nodir/out.wk1: cannot create. No such file or directory.\n",
     kFailed,
     {},
     {}},
    {"missing source",
     {"new.wk1", "results", "d", "out"},
     "",
     0,
     "",
     kBanner,
     {"new.wk1", "out.wk1"},
     {}},
    {"missing source in a missing folder",
     {"nodir/x.wk1", "results", "d", "out"},
     "",
     1,
     "creation failed: No such file or directory\n"
     "Error: nodir/x.wk1: could not open; new worksheet creation failed.\n",
     kFailed,
     {},
     {"out.wk1"}},
    {"source named in another case",
     {"MIXED.WK1", "results", "d", "out"},
     "",
     0,
     "",
     kBanner,
     {"mixed.wk1", "out.WK1"},
     {"MIXED.WK1"}},
    {"source without EOF",
     {"noeof.wk1", "results", "d", "out"},
     "",
     1,
     "Error: Disk error, or noeof.wk1: unexpected end of file in merge.\n",
     kFailed,
     {},
     {"out.wk1"}},
    {"16-character range name on the command line",
     {"src.wk1", "abcdefghijklmnop", "d", "out"},
     "",
     1,
     "The range ABCDEFGHIJKLMNOP was not found in the\nfile src.wk1\n",
     kFailed,
     {},
     {"out.wk1"}},
    {"17-character range name on the command line",
     {"src.wk1", "abcdefghijklmnopq", "d", "out"},
     "",
     1,
     "Error: abcdefghijklmnopq: argument too long\n" + kUsage,
     kBanner,
     {},
     {"out.wk1"}},
    {"range not found",
     {"src.wk1", "nothere", "d", "out"},
     "",
     1,
     "The range NOTHERE was not found in the\nfile src.wk1\n",
     kFailed,
     {},
     {"out.wk1"}},
    {"password",
     {"pw.wk1", "results", "d", "out"},
     "",
     1,
     "The worksheet pw.wk1 is marked as having\n"
     "been saved with the password option.  It cannot\n"
     "be processed in this form. Please resave.\n",
     kFailed,
     {},
     {"out.wk1"}},
    {"wrong kind",
     {"wrong.wk1", "results", "d", "out"},
     "",
     1,
     "The internal type of the file wrong.wk1\ndoes not match its filename extension.\n",
     kFailed,
     {},
     {"out.wk1"}},
    {"range at the lower right corner",
     {"corner.wk1", "results", "d", "out"},
     "",
     1,
     "The range RESULTS was found to contain\n"
     "the lower right corner cell of the worksheet.\n"
     "This is assumed to be an error.\n",
     kFailed,
     {},
     {"out.wk1"}},
    {"data larger than the range",
     {"src.wk1", "results", "big", "out"},
     "",
     1,
     "TVA dimensions too large.\n",
     kFailed,
     {},
     {"out.wk1"}},
    {"column beyond IV",
     {"wide.wk1", "results", "two", "out"},
     "",
     1,
     "Column greater than 'IV' implied.\n",
     kFailed,
     {},
     {"out.wk1"}},
};

// Names the case in a failure by its description.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.what; }

class PutrangeCommand : public ::testing::TestWithParam<CommandCase> {};

// Makes a fresh folder for each case, so what one run creates or replaces can't affect the next.
TEST_P(PutrangeCommand, EndsWithItsStatusMessagesAndFiles) {
    const CommandCase& c = GetParam();
    ScratchDir dir;
    makeFixtures(dir);
    // Taken before the run, so the list holds the fixtures and nothing of the program's. The three
    // standard stream files that runPutrangeIn leaves are added, then the files the case expects.
    std::set<std::string> expectedNames = namesIn(dir);
    expectedNames.insert({"stdin.txt", "stdout.txt", "stderr.txt"});
    expectedNames.insert(c.present.begin(), c.present.end());
    Bytes source = fileBytes(dir / "src.wk1");
    std::vector<std::string> args;
    for (std::string arg : c.args) {
        // rfind with position 0 matches at the start only. "$DIR/d.tva" becomes the folder's path
        // followed by "/d.tva"; substr(4) drops the four characters of the mark.
        args.push_back(arg.rfind("$DIR", 0) == 0 ? dir.path + arg.substr(4) : arg);
    }
    EXPECT_EQ(runPutrangeIn(dir.path, args, c.input), c.status) << c.what;
    EXPECT_EQ(fileText(dir / "stderr.txt"), c.err) << c.what;
    EXPECT_EQ(fileText(dir / "stdout.txt"), c.out) << c.what;
    for (const std::string& name : c.present)
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    for (const std::string& name : c.absent)
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
    // The source must stay as it was in each case, also where the destination is another path to
    // it.
    EXPECT_EQ(firstDifference(fileBytes(dir / "src.wk1"), source), -1) << "source changed";
    // Both directions are checked: a case that replaces must change the contents, and the others,
    // failed or not, must leave them.
    EXPECT_EQ(fileText(dir / "exists.wk1") == kKeep, !c.replacesExisting);
    // No temporary file, nor anything else the run wrote and gave up.
    for (const std::string& name : namesIn(dir)) EXPECT_TRUE(expectedNames.count(name)) << name;
}

// The descriptions hold blanks and punctuation that a test name can't, so caseName turns them into
// names. Two cases must not end up with the same one.
INSTANTIATE_TEST_SUITE_P(Cases, PutrangeCommand, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return caseName(testInfo.param.what); });

// --help alone answers with the formats and the switches on standard output, and no banner; among
// names it is a name like any other.
TEST(PutrangeHelp, PrintsTheFormatsAndSwitchesWithStatus0) {
    ScratchDir dir;
    EXPECT_EQ(runPutrangeIn(dir.path, {"--help"}, ""), 0);
    EXPECT_EQ(fileText(dir / "stderr.txt"), "");
    const std::string help = fileText(dir / "stdout.txt");
    // Cuts off "Invalid arguments." and requires the help to start with the rest, so the formats
    // are worded alike in the help and in the error.
    EXPECT_EQ(help.rfind(kUsage.substr(kUsage.find('\n') + 1), 0), 0u) << help;
    EXPECT_NE(help.find("  /O  replace a destination that exists\n"), std::string::npos) << help;

    // Two names are too few, so this ends as wrong arguments do, with status 1 and the full usage
    // text.
    EXPECT_EQ(runPutrangeIn(dir.path, {"--help", "x"}, ""), 1);
    EXPECT_EQ(fileText(dir / "stderr.txt"), kUsage);
}

}  // namespace

// Room set aside for the destination ahead of its writes (about the source's size) is given back
// where the destination turns out smaller: the range of a 2 MB source cleared by data of no rows.
TEST(PutrangeDestination, HoldsNoMoreRoomThanItsBytesNeed) {
    // 8000 labels of 240 characters make the source about 2 MB. They have format FF, so clearing
    // them leaves no blanks, and data of zero rows puts the whole range beyond the data: hardly
    // anything remains to be written.
    ScratchDir dir;
    Sheet sheet;
    addStart(sheet, WorksheetKind::Wk1, 7, 999, {});
    addName(sheet, "RESULTS", 0, 0, 7, 999);
    for (std::uint16_t r = 0; r < 1000; ++r) {
        for (std::uint16_t c = 0; c < 8; ++c)
            addLabel(sheet, 0xFF, c, r, '\'', std::string(240, 'x'));
    }
    addEof(sheet);
    writeFile(dir / "src.wk1", sheet.bytes);
    writeFile(dir / "none.tva", "0,8\n");

    ASSERT_EQ(runPutrangeIn(dir.path, {"src.wk1", "results", "none", "out.wk1"}), 0);
    struct stat info;
    ASSERT_EQ(::stat((dir / "out.wk1").c_str(), &info), 0);
    // Shows that the cells are really gone; without it, the comparison of room and size below
    // could pass on a large destination.
    EXPECT_LT(info.st_size, 200);
    // The size is rounded up to whole blocks of this many bytes, and one more block is allowed for
    // the file system's own use.
    constexpr long kBlock = 4096;
    // st_blocks counts units of 512 bytes. For a size of 150, the limit is 4096 + 4096 = 8192
    // bytes, or 16 units, while room for the source's 2 MB would take about 4000.
    EXPECT_LE(long{info.st_blocks} * 512, (info.st_size + kBlock - 1) / kBlock * kBlock + kBlock)
        << "the room set aside beyond the destination's end is still held";
}

// With /o, the one rule of every writer for what stands at the destination; the old messages stay
// ("cannot create" for a FIFO, a device or a folder).
TEST(PutrangeDestination, KeepsTheOneRuleForWhatStandsThere) {
    // Hands over the destination's name, a function that prepares the inputs and one that runs the
    // program and tells whether it succeeded. Both use relative names and ".", so they work on
    // whatever folder is current when they are called.
    testkit::expectTheDestinationRule(
        {"dest.wk1",
         [] {
             writeFile("src.wk1", sourceSheet(WorksheetKind::Wk1, 0, 0, 1, 2).bytes);
             writeFile("d.tva", "3,2\n1,2\n3,4\n5,6\n");
             // The run writes its standard streams to these names, so making them beforehand keeps
             // them from being new files in the folder afterwards.
             for (const char* name : {"stdin.txt", "stdout.txt", "stderr.txt"}) writeFile(name, "");
         },
         [] {
             // Without /o an existing destination would be refused outright, and what kind of
             // thing stands there would not matter.
             return runPutrangeIn(".", {"/o", "src.wk1", "results", "d", "dest.wk1"}) == 0;
         }});
}
