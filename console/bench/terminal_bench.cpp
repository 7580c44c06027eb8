// What the live screen costs on the terminal host: presenting the model to curses on a pseudo
// terminal whose output is drained by a thread.
#include "console/console.h"
#include "console/host.h"
#include "console/hosts/terminal/terminal.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

struct PseudoTerminal {
    int master = -1;
    std::FILE* slave = nullptr;
    std::thread drain;
};

PseudoTerminal& terminalOnce() {
    static PseudoTerminal pty = [] {
        PseudoTerminal p;
        p.master = posix_openpt(O_RDWR | O_NOCTTY);
        if (p.master < 0 || grantpt(p.master) != 0 || unlockpt(p.master) != 0) std::abort();
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ioctl(p.master, TIOCSWINSZ, &size);
        p.slave = std::fopen(ptsname(p.master), "r+");
        if (!p.slave) std::abort();
        int master = p.master;
        p.drain = std::thread([master] {
            char buffer[65536];
            while (read(master, buffer, sizeof buffer) > 0) {
            }
        });
        p.drain.detach();
        setenv("TERM", "xterm-256color", 1);
        console::terminal::beginOn(p.slave, p.slave, false);
        return p;
    }();
    return pty;
}

// One value changed per frame, as the training screen changes its counters.
void BM_PresentOneValueChanged(benchmark::State& state) {
    terminalOnce();
    console::setScreenMode(0);
    console::setColour(15, 1);
    console::clearScreen();
    float value = 0.0f;
    for (auto _ : state) {
        console::locate(10, 30);
        console::printUsing("+#.####", value);
        value += 0.001f;
        console::host::present(console::screen, true);
    }
}
BENCHMARK(BM_PresentOneValueChanged);

// Every cell changed per frame: the worst case, a full redraw.
void BM_PresentWholeScreenChanged(benchmark::State& state) {
    terminalOnce();
    console::setScreenMode(0);
    int colour = 0;
    for (auto _ : state) {
        console::setColour(colour % 16, (colour / 16) % 8);
        console::clearScreen();
        for (int row = 1; row <= 25; ++row)
            console::printAt(row, 1, std::string(row == 25 ? 79 : 80, 'A' + colour % 26));
        ++colour;
        console::host::present(console::screen, true);
    }
}
BENCHMARK(BM_PresentWholeScreenChanged);

// The graphics page redrawn as braille after a change.
void BM_PresentGraphicsPage(benchmark::State& state) {
    terminalOnce();
    console::setScreenMode(2);
    float radius = 10.0f;
    for (auto _ : state) {
        console::circle(320, 100, radius);
        radius = radius > 300 ? 10.0f : radius + 3.0f;
        console::host::present(console::screen, true);
    }
    console::setScreenMode(0);
}
BENCHMARK(BM_PresentGraphicsPage);

// readKey as the training loop calls it, with its rate-limited present.
void BM_ReadKeyPolling(benchmark::State& state) {
    terminalOnce();
    float value = 0.0f;
    for (auto _ : state) {
        console::locate(10, 30);
        console::printUsing("+#.####", value);
        value += 0.001f;
        benchmark::DoNotOptimize(console::readKey());
    }
}
BENCHMARK(BM_ReadKeyPolling);

}  // namespace
