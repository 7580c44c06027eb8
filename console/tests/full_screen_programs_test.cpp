// The full-screen programs as built, started the ways a person or a script may start them:
// without a terminal they refuse at once; on a terminal too small they wait, asleep, for it to
// grow.
#include "console/tests/pty_session.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ptytest::Launch;
using ptytest::Session;

const fs::path kPrograms = ORVALE_PROGRAM_FOLDER;
const char* const kFullScreenPrograms[] = {"orvale2", "start", "center", "use", "create", "train"};
// Looked for as part of standard error in two tests, so a new wording in the programs has to be
// repeated here.
constexpr const char* kNeedsTerminal = "needs a terminal of at least 80 x 25";

class FullScreenPrograms : public testing::Test {
protected:
    Launch launchOf(const std::string& program) const {
        Launch launch;
        launch.program = (kPrograms / program).string();
        launch.folder = folder_.path;
        return launch;
    }

    const testkit::ScratchFolder folder_{"full-screen"};
};

TEST_F(FullScreenPrograms, WithoutATerminalTheySaySoAndEnd) {
    const struct {
        const char* situation;
        void (*arrange)(Launch&);
    } situations[] = {
        {"standard input not a terminal", [](Launch& l) { l.inputFromNothing = true; }},
        {"standard output not a terminal", [](Launch& l) { l.outputToPipe = true; }},
        {"TERM unset", [](Launch& l) { l.environment = {"TERM"}; }},
        {"TERM naming no known terminal",
         [](Launch& l) { l.environment = {"TERM=no-such-terminal"}; }},
        {"TERM naming a terminal without cursor addressing",
         [](Launch& l) { l.environment = {"TERM=dumb"}; }},
    };
    // Counts the runs that got to the end. With none of the programs built the loops check
    // nothing, and the test is then reported as skipped, not passed.
    int tried = 0;
    for (const char* program : kFullScreenPrograms) {
        if (!fs::exists(kPrograms / program)) continue;
        for (const auto& s : situations) {
            SCOPED_TRACE(std::string(program) + ", " + s.situation);
            Launch launch = launchOf(program);
            s.arrange(launch);
            Session run(launch);
            ASSERT_TRUE(run.started());
            int status = run.waitForExit(20.0);
            EXPECT_NE(status, -1) << "still running";
            EXPECT_NE(status, 0);
            EXPECT_NE(run.error().find(kNeedsTerminal), std::string::npos) << run.error();
            ++tried;
        }
    }
    if (tried == 0) GTEST_SKIP() << "no full-screen program built in " << kPrograms;
}

// ORVALE2's own options: a value it takes gets as far as the terminal check, one it refuses is
// named with the values allowed.
TEST_F(FullScreenPrograms, OrvaleTakesThePacesAndSeedsItNames) {
    if (!fs::exists(kPrograms / "orvale2")) GTEST_SKIP() << "orvale2 not built";
    // The limits are tried from both sides: 0.25 passes and 0.2 does not, 16777215 (2^24 - 1)
    // passes and 16777216 does not. 1e3 would be 1000, inside the range, so its refusal shows that
    // the exponent form is not taken. -1 begins like an option, yet the argument after --pace is
    // its value whatever it looks like, so the message speaks of a value and not of an unknown
    // option.
    const struct {
        std::vector<std::string> arguments;
        const char* refusal;  // nullptr: taken
    } cases[] = {
        {{"--pace", "0.25"}, nullptr},
        {{"--pace", ".5"}, nullptr},
        {{"--pace=100000"}, nullptr},
        {{"--pace", "12.75", "--seed", "16777215"}, nullptr},
        {{"--pace", "0"}, "invalid value '0' for --pace (0.25 to 100000)"},
        {{"--pace", "0.2"}, "invalid value '0.2' for --pace (0.25 to 100000)"},
        {{"--pace", "100001"}, "invalid value '100001' for --pace (0.25 to 100000)"},
        {{"--pace", "1e3"}, "invalid value '1e3' for --pace (0.25 to 100000)"},
        {{"--pace", "1.2.3"}, "invalid value '1.2.3' for --pace (0.25 to 100000)"},
        {{"--pace", "-1"}, "invalid value '-1' for --pace (0.25 to 100000)"},
        {{"--pace"}, "option '--pace' needs a value (0.25 to 100000)"},
        {{"--seed", "16777216"}, "invalid value '16777216' for --seed (0 to 16777215)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
        Launch launch = launchOf("orvale2");
        launch.arguments = c.arguments;
        // Without a terminal as input, an accepted value still leads to a quick end, at the
        // terminal check, in place of a running program.
        launch.inputFromNothing = true;
        Session run(launch);
        ASSERT_TRUE(run.started());
        const int status = run.waitForExit(20.0);
        // Arguments are read before the host begins: a refused one ends with 2 and the terminal is
        // not looked at, while 1 means that the arguments passed and the host failed.
        if (c.refusal) {
            EXPECT_EQ(status, 2);
            EXPECT_NE(run.error().find(c.refusal), std::string::npos) << run.error();
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_NE(run.error().find(kNeedsTerminal), std::string::npos) << run.error();
        }
    }
}

// The state letter of a process (R running, S sleeping, ...), from /proc.
char stateOf(pid_t pid) {
    const std::string text = testkit::fileText("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself hold blanks and parentheses, so the last ')' is the one
    // to count from: in "42 (a) b) S 1" the state S stands two characters after it.
    std::size_t paren = text.rfind(')');
    return paren == std::string::npos || paren + 2 >= text.size() ? '?' : text[paren + 2];
}

// Context switches and processor time of a process, from /proc.
std::string activityOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line, switches;
    while (std::getline(status, line))
        if (line.find("ctxt_switches") != std::string::npos) switches += line + "\n";
    const std::string text = testkit::fileText("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field, times;
    // The text now starts at field 3, the state, so k follows the numbering of /proc; fields 14
    // and 15 are the user and system time in clock ticks.
    for (int k = 3; k <= 15 && fields >> field; ++k)
        if (k >= 14) times += field + " ";
    return switches + "times " + times;
}

TEST_F(FullScreenPrograms, ATerminalTooSmallIsWaitedForAsleep) {
    if (!fs::exists(kPrograms / "center")) GTEST_SKIP() << "center not built";
    Launch launch = launchOf("center");
    launch.rows = 10;
    launch.columns = 40;
    Session run(launch);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitFor("Please enlarge the terminal", 20.0)) << run.output() << run.error();
    // Waiting on the terminal, it neither runs nor wakes while nothing happens.
    for (int k = 0; k < 100 && stateOf(run.pid()) != 'S'; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Equal texts mean that no switch and no tick was added in 400 ms. A program that polled with
    // short sleeps would use hardly any time but would still add switches.
    std::string before = activityOf(run.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(activityOf(run.pid()), before);

    run.resize(25, 80);
    ASSERT_TRUE(run.waitFor("PRESS SPACEBAR", 20.0)) << run.output();
    // The blank answers the prompt just waited for; q and Enter follow at once, and the program
    // has to end with status 0.
    run.type(" q\r");
    EXPECT_EQ(run.waitForExit(20.0), 0) << run.error();
}

}  // namespace
