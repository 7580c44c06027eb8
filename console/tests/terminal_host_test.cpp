// The terminal host on a pseudo terminal: the keys a terminal sends arrive as the PC's keys, and
// the terminal's settings are as they were once the host ends.
#include "console/console.h"
#include "console/host.h"
#include "console/hosts/terminal/terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

struct PseudoTerminal {
    int master = -1;
    std::FILE* slave = nullptr;
};

// One pseudo terminal for the whole run, its output drained so that curses never blocks; no
// slave when the machine has none.
PseudoTerminal& pseudoTerminal() {
    static PseudoTerminal pty = [] {
        PseudoTerminal p;
        p.master = posix_openpt(O_RDWR | O_NOCTTY);
        if (p.master < 0 || grantpt(p.master) != 0 || unlockpt(p.master) != 0)
            return PseudoTerminal{};
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ioctl(p.master, TIOCSWINSZ, &size);
        p.slave = std::fopen(ptsname(p.master), "r+");
        if (!p.slave) return PseudoTerminal{};
        int master = p.master;
        std::thread([master] {
            char buffer[65536];
            while (read(master, buffer, sizeof buffer) > 0) {
            }
        }).detach();
        setenv("TERM", "xterm", 1);
        return p;
    }();
    return pty;
}

// Sends the bytes as typed, then collects the keys readKey returns until `count` have come or
// the host has waited a few hundred clock ticks.
std::vector<std::string> keysFor(const std::string& typed, std::size_t count) {
    PseudoTerminal& pty = pseudoTerminal();
    EXPECT_EQ(write(pty.master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    std::vector<std::string> keys;
    for (int waits = 0; keys.size() < count && waits < 400;) {
        std::string key = console::readKey();
        if (key.empty()) {
            console::idle();
            ++waits;
        } else {
            keys.push_back(key);
        }
    }
    return keys;
}

std::string extended(char scan) { return std::string(1, '\0') + scan; }

TEST(TerminalHost, KeysArriveAsThePcKeys) {
    PseudoTerminal& pty = pseudoTerminal();
    if (!pty.slave) GTEST_SKIP() << "no pseudo terminal";
    termios before{};
    ASSERT_EQ(tcgetattr(fileno(pty.slave), &before), 0);
    console::terminal::beginOn(pty.slave, pty.slave, false);

    const struct {
        std::string typed;
        std::string key;
    } cases[] = {
        {"\x1BOA", extended('H')},
        {"\x1BOB", extended('P')},
        {"\x1BOD", extended('K')},
        {"\x1BOC", extended('M')},
        {"\x1BOH", extended('G')},
        {"\x1BOF", extended('O')},
        {"\x1B[5~", extended('I')},
        {"\x1B[6~", extended('Q')},
        {"\x1B[2~", extended('R')},
        {"\x1B[3~", extended('S')},
        {"\x1BOP", extended(';')},
        {"\x1B[21~", extended('D')},
        {"\x1B[Z", extended('\x0F')},
        {"\x7F", "\x08"},
        {"\r", "\r"},
        {"\x1B", "\x1B"},
        {"x", "x"},
        {"\t", "\t"},
        // Ctrl-@ sends a NUL: the PC's key 0, 3, never a lone 0 that would take the next key.
        {std::string("\0", 1), extended('\x03')},
    };
    for (const auto& c : cases) {
        std::vector<std::string> keys = keysFor(c.typed, 1);
        ASSERT_EQ(keys.size(), 1u) << "typed " << c.typed.size() << " bytes";
        EXPECT_EQ(keys[0], c.key);
    }
    std::vector<std::string> keys = keysFor(std::string("\0a", 2), 2);
    EXPECT_EQ(keys, (std::vector<std::string>{extended('\x03'), "a"}));

    console::host::end();
    termios after{};
    ASSERT_EQ(tcgetattr(fileno(pty.slave), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
}

// A frame line along the bottom of the page runs under row 25, where the graph writes its texts.
TEST(TerminalHost, TextOnTheGraphicsPageHidesThePixelsUnderIt) {
    console::setScreenMode(2);
    console::line(0, 199, 639, 199);
    console::printAt(25, 3, "MINIMUM = ");
    const console::ScreenModel& model = console::screen();
    const wchar_t bottomDots = 0x2800 + 0x40 + 0x80;
    EXPECT_EQ(console::terminal::shownCharacter(model, 25, 2), bottomDots) << "no text: the line";
    EXPECT_EQ(console::terminal::shownCharacter(model, 25, 3), L'M');
    EXPECT_EQ(console::terminal::shownCharacter(model, 25, 10), L' ') << "a written blank";
    EXPECT_EQ(console::terminal::shownCharacter(model, 25, 12), L' ') << "the last blank written";
    EXPECT_EQ(console::terminal::shownCharacter(model, 25, 13), bottomDots);
    console::clearScreen();
    console::line(0, 199, 639, 199);
    EXPECT_EQ(console::terminal::shownCharacter(model, 25, 10), bottomDots)
        << "the cleared page has no text";
    console::setScreenMode(0);
}

}  // namespace
