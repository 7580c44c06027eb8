#include "console/console.h"
#include "console/file_names.h"
#include "console/hosts/headless/headless.h"

#include "testkit/files.h"
#include "testkit/headless_test.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using console::FailureKind;
using console::FileMode;

using testkit::fileText;
using testkit::writeFile;

// Each test works in a fresh folder of its own, as the programs work in the current directory.
class Files : public testkit::HeadlessTest {
protected:
    static FailureKind failureOf(auto&& action) {
        try {
            action();
        } catch (const console::Failure& failure) {
            return failure.kind;
        }
        ADD_FAILURE() << "no failure";
        return FailureKind::FileIo;
    }
    // The failure of action on a disk with room for files of `bytes` bytes (a file size limit,
    // SIGXFSZ ignored, so that a write beyond it fails).
    static FailureKind failureWithRoomFor(rlim_t bytes, auto&& action) {
        rlimit before{};
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const FailureKind failure = failureOf(action);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);
        return failure;
    }
};

TEST_F(Files, WrittenLinesInTheWrittenForm) {
    console::open("OUT", FileMode::Output, 1);
    console::writeValues(1, {0.5f});
    console::writeValues(1, {-3LL});
    console::writeValues(1, {3LL, 2LL});
    // Covers the special forms on one line: the string is quoted, so its comma does not split it,
    // negative zero is written as 0, and the large number gets an exponent.
    console::writeValues(1, {std::string("a, b"), 1.25f, -0.0f, 1.234568e12f});
    console::close(1);
    EXPECT_EQ(fileText("OUT"), ".5\r\n-3\r\n3,2\r\n\"a, b\",1.25,0,1.234568E+12\r\n");
    console::open("OUT", FileMode::Append, 2);
    console::writeValues(2, {7LL});
    console::closeAll();
    EXPECT_EQ(fileText("OUT"), ".5\r\n-3\r\n3,2\r\n\"a, b\",1.25,0,1.234568E+12\r\n7\r\n");
}

TEST_F(Files, RoundTrip) {
    console::open("DATA", FileMode::Output, 3);
    const float values[] = {0.0f, 0.1f, -0.25f, 1.0f / 3.0f, 123456.7f, 1e-20f, 3.4e38f, -7.0f};
    for (float v : values) console::writeValues(3, {v, std::string("label, with comma"), 42LL});
    console::close(3);
    console::open("DATA", FileMode::Input, 3);
    for (float v : values) {
        float back = console::inputSingle(3);
        // The tolerance is relative, so it suits 1e-20 as well as 3.4e38; for 0 it is zero and the
        // value must come back exactly.
        EXPECT_NEAR(back, v, std::abs(v) * 1e-6f) << v;
        EXPECT_EQ(console::inputString(3), "label, with comma");
        EXPECT_EQ(console::inputInteger(3), 42);
    }
    EXPECT_TRUE(console::endOfFile(3));
    console::close(3);
}

TEST_F(Files, ReadingRules) {
    // Blanks around items and empty lines are skipped, and a comma inside quotes belongs to the
    // text. A blank also ends a number, so the third line starts with two items, and the unclosed
    // quote before open ends with its line.
    writeFile("IN",
              "  12 , -.5\n\r\n  \"quoted, text\" , plain text  ,next\r\n1.5E+03 "
              "2.5D-1,\"open\n2.5\r\n3.5,,\x1A"
              "garbage");
    console::open("IN", FileMode::Input, 1);
    EXPECT_EQ(console::inputInteger(1), 12);
    EXPECT_FLOAT_EQ(console::inputSingle(1), -0.5f);
    EXPECT_EQ(console::inputString(1), "quoted, text");
    EXPECT_EQ(console::inputString(1), "plain text");
    EXPECT_EQ(console::inputString(1), "next");
    EXPECT_FLOAT_EQ(console::inputSingle(1), 1500.0f);
    // The text is 2.5D-1: a D introduces the exponent just as an E does.
    EXPECT_FLOAT_EQ(console::inputSingle(1), 0.25f);
    EXPECT_EQ(console::inputString(1), "open");
    EXPECT_EQ(console::inputInteger(1), 2);  // 2.5 to the even neighbour
    EXPECT_FLOAT_EQ(console::inputSingle(1), 3.5f);
    EXPECT_EQ(console::inputSingle(1), 0.0f);  // the empty item, a zero as the PC read it
    EXPECT_TRUE(console::endOfFile(1));        // Ctrl-Z ends a PC text file
    // The bytes after the Ctrl-Z are still in the file, yet reading on fails as if it had ended.
    EXPECT_EQ(failureOf([] { console::inputSingle(1); }), FailureKind::ReadPastEnd);
}

TEST_F(Files, BadNumbersAndReadsPastTheEnd) {
    // Each text breaks one rule, such as a second point, a doubled sign, trailing letters, quotes
    // around a number or a lone point; 1e999 is well formed but too large for a single.
    const char* bad[] = {"abc\r\n", "1.2.3\r\n", "--1\r\n", "1e999\r\n",
                         "12x\r\n", "\"5\"\r\n", ".\r\n",   "NaN\r\n"};
    for (const char* text : bad) {
        writeFile("BAD", text);
        console::open("BAD", FileMode::Input, 1);
        EXPECT_EQ(failureOf([] { console::inputSingle(1); }), FailureKind::BadValue) << text;
        console::close(1);
    }
    writeFile("EMPTY", "  \r\n\r\n ");
    console::open("EMPTY", FileMode::Input, 1);
    // Only blanks and line ends remain, so the end is reported before the first read although the
    // file is not empty.
    EXPECT_TRUE(console::endOfFile(1));
    EXPECT_EQ(failureOf([] { console::inputString(1); }), FailureKind::ReadPastEnd);
}

TEST_F(Files, OpeningAndFileNumbers) {
    EXPECT_EQ(failureOf([] { console::open("MISSING", FileMode::Input, 1); }),
              FailureKind::FileNotFound);
    // Numbers 1 to 15 are valid; 0 and 16 are the nearest refused values on either side.
    EXPECT_EQ(failureOf([] { console::open("X", FileMode::Output, 0); }),
              FailureKind::BadFileNumber);
    EXPECT_EQ(failureOf([] { console::open("X", FileMode::Output, 16); }),
              FailureKind::BadFileNumber);
    EXPECT_EQ(failureOf([] { console::close(4); }), FailureKind::BadFileNumber);
    console::open("X", FileMode::Output, 15);
    EXPECT_EQ(failureOf([] { console::open("Y", FileMode::Output, 15); }),
              FailureKind::BadFileNumber);
    // The number is open, but for output; reading from it gives the same kind as an unopened
    // number, and so does writing to an input file below.
    EXPECT_EQ(failureOf([] { console::inputSingle(15); }), FailureKind::BadFileNumber);
    console::close(15);
    console::open("X", FileMode::Input, 15);
    EXPECT_EQ(failureOf([] { console::writeValues(15, {1LL}); }), FailureKind::BadFileNumber);
    fs::create_directory("folder");
    // The name exists, so a folder is reported as FileIo and not as FileNotFound.
    EXPECT_EQ(failureOf([] { console::open("folder", FileMode::Input, 2); }), FailureKind::FileIo);
}

TEST_F(Files, OnlyRegularFilesAreOpened) {
    ASSERT_EQ(::mkfifo("FIFO", 0600), 0);
    fs::create_symlink("/dev/zero", "ZERO");
    fs::create_directory("FOLDER");
    // A FIFO would wait for a writer or a reader for ever, a device would feed the reading without
    // end; neither is replaced by a file of output.
    for (const char* name : {"FIFO", "ZERO", "FOLDER"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf([name] { console::open(name, FileMode::Input, 1); }),
                  FailureKind::FileIo);
        EXPECT_EQ(failureOf([name] { console::open(name, FileMode::Output, 1); }),
                  FailureKind::FileIo);
    }
    EXPECT_EQ(failureOf([] { console::open("FIFO", FileMode::Append, 1); }), FailureKind::FileIo);
    EXPECT_TRUE(fs::is_fifo("FIFO"));
    EXPECT_TRUE(fs::is_symlink("ZERO"));
    EXPECT_TRUE(fs::is_directory("FOLDER"));
    // The number is still free.
    console::open("OUT", FileMode::Output, 1);
    console::close(1);
}

TEST_F(Files, OutputReplacesTheFileOnlyWhenItIsClosed) {
    writeFile("TARGET", "old\r\n");
    fs::create_symlink("TARGET", "LINK");
    console::open("LINK", FileMode::Output, 1);
    console::writeValues(1, {1LL});
    EXPECT_EQ(fileText("TARGET"), "old\r\n");
    console::close(1);
    EXPECT_EQ(fileText("TARGET"), "1\r\n");
    EXPECT_TRUE(fs::is_symlink("LINK")) << "the link is written through, not replaced";
    EXPECT_EQ(testkit::filesIn("."), (std::vector<std::string>{"LINK", "TARGET"}));
}

TEST_F(Files, AnItemLongerThanAnyIsABadValue) {
    // A gigabyte of NUL bytes that takes no room: one endless item.
    { std::ofstream("HUGE", std::ios::binary); }
    // Reading must give up at a length limit instead of collecting the whole gigabyte first.
    fs::resize_file("HUGE", std::uintmax_t{1} << 30);
    // The value is simply 1, and the text below is correctly quoted, so length alone makes these
    // two items bad.
    writeFile("NUMBER", std::string(300, '0') + "1\r\n");
    writeFile("TEXT", "\"" + std::string(300, 'x') + "\"\r\n");
    const struct {
        const char* file;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*read)();
    } cases[] = {
        {"HUGE", [] { console::inputSingle(1); }},
        {"HUGE", [] { console::inputString(1); }},
        {"NUMBER", [] { console::inputInteger(1); }},
        {"TEXT", [] { console::inputString(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        console::open(c.file, FileMode::Input, 1);
        EXPECT_EQ(failureOf(c.read), FailureKind::BadValue);
        // The failed read leaves the file open, so number 1 has to be released for the next case.
        console::close(1);
    }
}

TEST_F(Files, NamesIgnoreCaseWhenOneFileMatches) {
    writeFile("status", "1\r\n");
    console::open("STATUS", FileMode::Input, 1);
    EXPECT_EQ(console::inputInteger(1), 1);
    console::close(1);
    // Appending and rewriting reach the same file, not a second one beside it.
    console::open("Status", FileMode::Append, 1);
    console::writeValues(1, {2LL});
    console::close(1);
    EXPECT_EQ(fileText("status"), "1\r\n2\r\n");
    EXPECT_FALSE(fs::exists("Status"));
    // Two candidates: no guess.
    writeFile("WEIGHTS", "");
    writeFile("weights", "");
    // Neither file has exactly this name and both match without regard to case, so the open fails.
    EXPECT_EQ(failureOf([] { console::open("Weights", FileMode::Input, 1); }),
              FailureKind::FileNotFound);
}

// A file size limit stands for a full disk.
TEST_F(Files, AFullDiskIsAFailureThatKeepsTheOldFile) {
    writeFile("OLD", "the old contents\r\n");
    console::open("OLD", FileMode::Output, 1);
    console::writeValues(1, {123456LL});
    // Room for 4 of the 8 bytes written at the close.
    EXPECT_EQ(failureWithRoomFor(4, [] { console::close(1); }), FailureKind::FileIo);
    EXPECT_EQ(fileText("OLD"), "the old contents\r\n");
    EXPECT_EQ(testkit::filesIn("."), std::vector<std::string>{"OLD"});
    // The number is free again after the failure.
    console::open("OK", FileMode::Output, 1);
    console::close(1);
}

// A file size limit stands for a full disk that takes only part of a line.
TEST_F(Files, AnAppendedLineIsWrittenWholeOrNotAtAll) {
    writeFile("HISTORY", "1\r\n2\r\n");
    console::open("HISTORY", FileMode::Append, 1);
    console::writeValues(1, {3LL});
    // Each line is on the disk once it is written, not at the close.
    EXPECT_EQ(fileText("HISTORY"), "1\r\n2\r\n3\r\n");

    // Room for 3 of the 8 bytes of the next line.
    EXPECT_EQ(failureWithRoomFor(12, [] { console::writeValues(1, {123456LL}); }),
              FailureKind::FileIo);
    EXPECT_EQ(fileText("HISTORY"), "1\r\n2\r\n3\r\n");
    console::writeValues(1, {4LL});
    console::close(1);
    EXPECT_EQ(fileText("HISTORY"), "1\r\n2\r\n3\r\n4\r\n");
}

TEST_F(Files, LongFilesCrossTheBuffer) {
    console::open("LONG", FileMode::Output, 1);
    // Gives over 250,000 bytes with lines of varying length, so items fall across buffer
    // boundaries at many different places.
    for (long long i = 0; i < 30000; ++i) console::writeValues(1, {i, std::string("x")});
    console::close(1);
    console::open("LONG", FileMode::Input, 1);
    for (long long i = 0; i < 30000; ++i) {
        // ASSERT stops at the first mismatch; one lost item would otherwise report thousands of
        // errors.
        ASSERT_EQ(console::inputInteger(1), i);
        ASSERT_EQ(console::inputString(1), "x");
    }
    EXPECT_TRUE(console::endOfFile(1));
}

}  // namespace

TEST_F(Files, ALookupFindsTheOneFileOfTheNameInAnyCase) {
    fs::create_directories("sub");
    // The two pairs differ only in case, so the test needs a file system that keeps such names
    // apart.
    for (const char* name :
         {"DATA.TVA", "sub/Sheet.wk1", "both.wk1", "BOTH.WK1", "twin.tva", "TWIN.TVA"})
        writeFile(name, "");
    struct {
        const char* name;
        console::FileLookup lookup;
        const char* found;  // also what resolveFileName gives, or the name itself when not found
    } cases[] = {
        {"DATA.TVA", console::FileLookup::Found, "DATA.TVA"},
        {"data.tva", console::FileLookup::Found, "DATA.TVA"},
        {"sub/SHEET.WK1", console::FileLookup::Found, "sub/Sheet.wk1"},
        {"both.wk1", console::FileLookup::Found, "both.wk1"},  // the exact name wins over its twin
        {"Twin.tva", console::FileLookup::Ambiguous, ""},
        {"none.tva", console::FileLookup::Missing, ""},
        {"gone/data.tva", console::FileLookup::Missing, ""},
        {"", console::FileLookup::Missing, ""},
    };
    for (const auto& c : cases) {
        // The starting text shows whether locateFile sets found for each outcome, Missing and
        // Ambiguous included.
        std::string found = "left over";
        EXPECT_EQ(console::locateFile(c.name, found), c.lookup) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
        // When the lookup finds no single file, resolveFileName hands back the name it was given.
        EXPECT_EQ(console::resolveFileName(c.name), *c.found ? c.found : c.name) << c.name;
    }
}
