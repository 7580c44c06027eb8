/*
 * Checks how the console library finds programs, runs them as commands, hands the screen over to
 * them and reads a command line. The tests judge by what is left behind: text and cursor on the
 * headless screen, files in the current folder, the returned output and the exit status. That
 * screen belongs to the whole process, so the tests that call start in a loop reset it before each
 * case. A hand-over replaces the calling process and is therefore tried in a forked child.
 */
#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include "testkit/command_line.h"
#include "testkit/headless_test.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
namespace headless = console::headless;

// Each test works in a fresh folder; the test programs are found beside the running test.
class Programs : public testkit::HeadlessTest {
protected:
    static bool startFails(const std::string& command) {
        try {
            console::runCommand(command);
        } catch (const console::Failure& failure) {
            return failure.kind == console::FailureKind::ProgramStart;
        }
        return false;
    }
};

TEST_F(Programs, FindProgramIgnoresCaseAndTheExtension) {
    EXPECT_NE(console::findProgram("console_test_child"), "");
    EXPECT_NE(console::findProgram("CONSOLE_TEST_CHILD"), "");
    EXPECT_EQ(console::findProgram("no_such_program"), "");
    EXPECT_EQ(console::findProgram("../bin/console_test_child"), "");
    std::ofstream("GETRANGE.EXE") << "#!/bin/sh\n";
    // The execute permission is what makes a file a program here: notes, written without it, is
    // not found even by its exact name.
    fs::permissions("GETRANGE.EXE", fs::perms::owner_all);
    EXPECT_EQ(console::findProgram("getrange"), "./GETRANGE.EXE");
    std::ofstream("notes") << "not a program";
    EXPECT_EQ(console::findProgram("notes"), "");
}

TEST_F(Programs, EraseIsBuiltIn) {
    std::ofstream("results.wks") << "x";
    std::ofstream("Other.TXT") << "y";
    std::ofstream("keep") << "z";
    console::runCommand("erase results.wks other.txt missing.wks");
    EXPECT_FALSE(fs::exists("results.wks"));
    EXPECT_FALSE(fs::exists("Other.TXT"));
    EXPECT_TRUE(fs::exists("keep"));
    console::runCommand("ERASE keep");
    EXPECT_FALSE(fs::exists("keep"));
}

TEST_F(Programs, OutputOfTheChildAppearsAtTheCursor) {
    console::setColour(14, 1);
    console::locate(5, 3);
    // The text starts at column 3, hence the two blanks before first. The child empties standard
    // output before it writes oops, which keeps the two streams in order, and three lines from row
    // 5 on leave the cursor in row 8.
    console::runCommand("console_test_child first \"two words\" --stderr oops");
    EXPECT_EQ(headless::textAt(5, 1, 10), "  first   ");
    EXPECT_EQ(headless::textAt(6, 1, 10), "two words ");
    EXPECT_EQ(headless::textAt(7, 1, 10), "oops      ");
    EXPECT_EQ(console::screen().cursorRow, 8);
    EXPECT_EQ(console::screen().cursorColumn, 1);
    // Background 1 in the high four bits and foreground 14 in the low four: 1 * 16 + 14 = 0x1E.
    EXPECT_EQ(console::screen().at(5, 3).attribute, 0x1E);
}

TEST_F(Programs, WhatTheChildWroteIsReturnedUpToItsCap) {
    EXPECT_EQ(console::runCommand("console_test_child first --stderr oops"), "first\noops\n");
    // The 1000 lines come to 9893 bytes (9 of 8, 90 of 9, 900 of 10 and one of 11) and the cap
    // cuts them; the check of the first 16 bytes shows that the beginning is what stays.
    std::string many = console::runCommand("console_test_child --lines 1000");
    EXPECT_EQ(many.size(), console::kCommandOutputKept);
    EXPECT_EQ(many.substr(0, 16), "line 1\r\nline 2\r\n");
    EXPECT_EQ(console::runCommand("erase nothing.txt"), "");
}

TEST_F(Programs, LongOutputLinesWrapAfterColumnEighty) {
    console::locate(1, 1);
    // Eighty characters fill a row and leave no empty row after them, as the B's start in row 2;
    // 85 make one full row and 5 more, so end lands in row 4.
    console::runCommand("console_test_child " + std::string(80, 'A') + " " + std::string(85, 'B') +
                        " end");
    EXPECT_EQ(headless::rowText(1), std::string(80, 'A'));
    EXPECT_EQ(headless::rowText(2), std::string(80, 'B'));
    EXPECT_EQ(headless::textAt(3, 1, 6), "BBBBB ");
    EXPECT_EQ(headless::textAt(4, 1, 4), "end ");
    EXPECT_EQ(console::screen().cursorRow, 5);
}

TEST_F(Programs, OutputPastTheLastRowScrollsTheScreen) {
    console::printAt(6, 1, "sixth row");
    console::locate(20, 1);
    console::runCommand("console_test_child --lines 10");
    EXPECT_EQ(headless::textAt(1, 1, 9), "sixth row");
    EXPECT_EQ(headless::textAt(23, 1, 7), "line 9 ");
    EXPECT_EQ(headless::textAt(24, 1, 7), "line 10");
    EXPECT_EQ(headless::rowText(25), std::string(80, ' '));
}

TEST_F(Programs, NoShellEverSeesTheCommandLine) {
    console::locate(1, 1);
    // The line is split at blanks and its double quotes are taken off; ; $ ` | and > reach the
    // child as plain characters. In the first call of startFails below, console_test_child;touch
    // is looked up as one name, which no program has.
    console::runCommand(
        "console_test_child a;touch$IFS\"pwned\" $(touch pwned) `touch pwned` |touch>pwned");
    EXPECT_EQ(headless::textAt(1, 1, 18), "a;touch$IFSpwned  ");
    EXPECT_EQ(headless::textAt(2, 1, 8), "$(touch ");
    EXPECT_EQ(headless::textAt(3, 1, 7), "pwned) ");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_TRUE(startFails("console_test_child;touch pwned"));
    EXPECT_TRUE(startFails("touch pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(Programs, AProgramThatCannotStartIsAFailure) {
    EXPECT_TRUE(startFails("no_such_program sales.wks TESTDATA testdata"));
    // The literal is in two parts because E is a hexadecimal digit and would be read as part of
    // \x7F. The file has the first bytes of an ELF program and gets the permission to run, so only
    // the attempt to start it can show that it is none.
    std::ofstream("broken") << "\x7F"
                               "ELF not really";
    fs::permissions("broken", fs::perms::owner_all);
    EXPECT_TRUE(startFails("broken"));
    EXPECT_NO_THROW(console::runCommand("   "));
    EXPECT_THROW(console::runProgram("no_such_program"), console::Failure);
}

TEST_F(Programs, RunProgramHandsTheScreenOver) {
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    pid_t child = ::fork();
    // runProgram comes back only when it fails; the child then ends with 99, through _exit, so
    // that neither the remaining tests nor the exit handlers run in the copy.
    if (child == 0) {
        ::dup2(output[1], 1);
        console::printAt(1, 1, "the frame START drew");
        console::locate(12, 40);
        try {
            console::runProgram("console_test_screen_reader");
        } catch (...) {
        }
        ::_exit(99);
    }
    ::close(output[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(output[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text, "the frame START drew" + std::string(60, ' ') + "|12,40\n");
}

TEST_F(Programs, AScreenVariableNamingAnythingElseIsIgnored) {
    // The last three are not plain digits and are dropped at once. 0, 1 and 2 pass that check but
    // name no memory file, and 99999 stands for a descriptor that is not open; start must neither
    // load nor close what they name.
    for (const char* value : {"0", "1", "2", "99999", "-1", "/etc/passwd", "3x"}) {
        headless::reset();
        ::setenv("ORVALE_SCREEN", value, 1);
        int status = 0;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        ASSERT_TRUE(console::start(1, argv, {"TEST", "1", "test"}, status));
        EXPECT_EQ(std::getenv("ORVALE_SCREEN"), nullptr);
        EXPECT_EQ(headless::rowText(1), std::string(80, ' '));
    }
    // The standard descriptors are still open.
    EXPECT_NE(::fcntl(0, F_GETFD), -1);
    EXPECT_NE(::fcntl(2, F_GETFD), -1);
}

struct OptionCase {
    std::vector<std::string> arguments;
    bool goesOn;
    int status;
    const char* output;
    const char* error;
};

TEST(Start, CommandLine) {
    const OptionCase cases[] = {
        {{"--version"}, false, 0, "TEST 1.5\n", ""},
        {{"--help"}, false, 0, "Usage: test [--mono]", ""},
        {{"--bogus"}, false, 2, "", "test: unknown option '--bogus'"},
        {{"extra"}, false, 2, "", "test: unexpected argument 'extra'"},
        {{"--mono"}, true, 0, "", ""},
        {{}, true, 0, "", ""},
    };
    for (const OptionCase& c : cases) {
        headless::reset();
        testkit::CommandLine commandLine("test", c.arguments);
        int status = -1;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        bool goesOn = console::start(commandLine.argc(), commandLine.argv(),
                                     {"TEST", "1.5", "A test."}, status);
        std::string output = ::testing::internal::GetCapturedStdout();
        std::string error = ::testing::internal::GetCapturedStderr();
        std::string line = c.arguments.empty() ? "" : c.arguments[0];
        EXPECT_EQ(goesOn, c.goesOn) << line;
        EXPECT_EQ(status, c.status) << line;
        EXPECT_EQ(output.rfind(c.output, 0), 0u) << line << ": " << output;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << line << ": " << error;
    }
    // The last case had no --mono, and start stores the choice anew on each call that gets past
    // the arguments, so the --mono of the case before has left no trace.
    EXPECT_EQ(console::equipmentVideoBits(), 0x20u);
    headless::reset();
    std::string name = "test", mono = "--mono";
    char* argv[] = {name.data(), mono.data(), nullptr};
    int status = 0;
    console::start(2, argv, {"TEST", "1", "test"}, status);
    EXPECT_EQ(console::equipmentVideoBits(), 0x30u);
}

// A program's own option: its value after a blank or an "=", refused values and missing ones.
TEST(Start, ProgramOptions) {
    struct Case {
        std::vector<std::string> arguments;
        bool goesOn;
        int status;
        const char* taken;  // the value the option took, "" for none
        const char* error;
    };
    // A lone --level has no argument after it to take. After -- it is an ordinary argument, which
    // start refuses when it was given no list for them. --levels=3 does not begin with --level=,
    // so it is not mistaken for the option.
    const Case cases[] = {
        {{"--level", "3"}, true, 0, "3", ""},
        {{"--level=4", "--mono"}, true, 0, "4", ""},
        {{"--level", "x"},
         false,
         2,
         "",
         "test: invalid value 'x' for --level (1 to 9)\nTry 'test --help'"},
        {{"--level"}, false, 2, "", "test: option '--level' needs a value (1 to 9)\n"},
        {{"--", "--level"}, false, 2, "", "test: unexpected argument '--level'"},
        {{"--levels=3"}, false, 2, "", "test: unknown option '--levels=3'"},
    };
    for (const Case& c : cases) {
        headless::reset();
        std::string taken;
        console::ProgramInfo info{"TEST", "1", "A test."};
        info.options = {{"--level", "N", "the level, 1 to 9",
                         [&](const std::string& value) {
                             if (value.size() != 1 || value[0] < '1' || value[0] > '9')
                                 return false;
                             taken = value;
                             return true;
                         },
                         "1 to 9"}};
        testkit::CommandLine commandLine("test", c.arguments);
        int status = -1;
        ::testing::internal::CaptureStderr();
        bool goesOn = console::start(commandLine.argc(), commandLine.argv(), info, status);
        std::string error = ::testing::internal::GetCapturedStderr();
        std::string line = c.arguments[0];
        EXPECT_EQ(goesOn, c.goesOn) << line;
        EXPECT_EQ(status, c.status) << line;
        EXPECT_EQ(taken, c.taken) << line;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << line << ": " << error;
    }

    console::ProgramInfo info{"TEST", "1", "A test."};
    info.options = {{"--level", "N", "the level, 1 to 9", [](const std::string&) { return true; }}};
    std::string name = "test", help = "--help";
    char* argv[] = {name.data(), help.data(), nullptr};
    int status = -1;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(console::start(2, argv, info, status));
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.rfind("Usage: test [--mono] [--level N]\n", 0), 0u) << output;
    // "--level N" has 9 characters and gets two blanks; shorter forms are filled up to 11, so
    // their help texts start in the same column.
    EXPECT_NE(output.find("\n  --level N  the level, 1 to 9\n"), std::string::npos) << output;
}

}  // namespace
