// The web host: the model shown in a page (the text screen as text, the graphics page on a
// canvas), keys from the page, the browser's monotonic clock. The page's side is page.js.
//
// The program keeps its own loops; they give the browser its turn through Asyncify. present
// yields about 30 times a second (the training loop calls it at every poll), and waitBriefly
// sleeps until a key comes or a tick has passed, so the page never freezes and a waiting
// program costs nothing. Between yields the program runs undisturbed.
#include "console/console.h"
#include "console/cp437.h"
#include "console/host.h"

#include <emscripten.h>

#include <array>
#include <cstdint>

extern "C" {
// The page's side (library.js). web_yield and web_wait return only after the browser has run.
void web_begin(int monochrome, std::uint8_t* keyBytes, std::uint32_t* keyEnds,
               const std::uint32_t* unicode);
void web_show(const console::Cell* cells, int mode, const std::uint8_t* pixels, int cursorRow,
              int cursorColumn);
void web_yield();
void web_wait(int milliseconds);
double web_midnight_at_time_origin();
void web_end();
}

namespace console {
namespace {

// A frame, and the browser's turn, 30 times a second: the live training screen reads as well as
// at 60, keys wait at most 1/30 s, and the browser takes half the time from the training loop.
constexpr double kFrameMilliseconds = 1000.0 / 30;
// Reading the browser's clock costs more than a poll of the training loop, so a poll reads it only
// every `clockStride` polls, a stride kept where the clock is read about every 0.1 ms.
constexpr double kClockReadMilliseconds = 0.1;
constexpr int kLongestClockStride = 1024;
constexpr int kTickMilliseconds = 55;
constexpr std::uint32_t kKeyRing = 256;
// The page reads the cells as pairs of bytes: character, attribute.
static_assert(sizeof(Cell) == 2 && alignof(Cell) == 1);

struct Web {
    bool active = false;
    bool monochrome = false;
    // Keys the page typed: the page writes at keyEnds[1], the program reads at keyEnds[0].
    std::array<std::uint8_t, kKeyRing> keyBytes{};
    std::array<std::uint32_t, 2> keyEnds{};
    std::array<std::uint32_t, 256> unicode{};
    std::array<std::uint8_t, kPageWidth * kPageHeight>
        pixels{};  // one byte a pixel, for the canvas
    std::uint64_t shownVersion = ~std::uint64_t{0};
    double lastYield = 0;
    double lastClockRead = 0;
    int clockStride = 1;
    int pollsSinceClockRead = 0;
    double midnightAtOrigin = 0;  // seconds since midnight when the monotonic clock read 0
};

Web web;

bool keyWaiting() { return web.keyEnds[0] != web.keyEnds[1]; }

void show(const ScreenModel& model) {
    const std::uint8_t* pixels = nullptr;
    if (model.mode == 2) {
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x)
                web.pixels[y * kPageWidth + x] = model.pixel(x, y) ? 1 : 0;
        pixels = web.pixels.data();
    }
    web_show(model.cells.data(), model.mode, pixels, model.cursorRow, model.cursorColumn);
    web.shownVersion = model.version;
}

double clockOfPolls() {
    const double now = emscripten_get_now();
    const double since = now - web.lastClockRead;
    web.lastClockRead = now;
    if (since < kClockReadMilliseconds / 2 && web.clockStride < kLongestClockStride)
        web.clockStride *= 2;
    else if (since > kClockReadMilliseconds * 2 && web.clockStride > 1)
        web.clockStride /= 2;
    return now;
}

}  // namespace

void host::begin(bool monochromeRequested) {
    if (web.active) return;
    web.active = true;
    web.monochrome = monochromeRequested;
    web.shownVersion = ~std::uint64_t{0};
    for (int code = 0; code < 256; ++code)
        web.unicode[code] = cp437ToUnicode(static_cast<std::uint8_t>(code));
    web.midnightAtOrigin = web_midnight_at_time_origin();
    web_begin(web.monochrome ? 1 : 0, web.keyBytes.data(), web.keyEnds.data(), web.unicode.data());
    web.lastYield = emscripten_get_now();
}

void host::end() {
    if (!web.active) return;
    web.active = false;
    web_end();
}

void host::present(CurrentModel current, bool force) {
    if (!web.active) return;
    if (!force && ++web.pollsSinceClockRead < web.clockStride) return;
    web.pollsSinceClockRead = 0;
    const double now = force ? emscripten_get_now() : clockOfPolls();
    const bool due = now - web.lastYield >= kFrameMilliseconds;
    if (!force && !due) return;
    if (const ScreenModel& model = current(); model.version != web.shownVersion) show(model);
    if (due) {
        web_yield();
        web.lastYield = emscripten_get_now();
    }
}

std::optional<unsigned char> host::pollKey() {
    if (!keyWaiting()) return std::nullopt;
    unsigned char key = web.keyBytes[web.keyEnds[0] % kKeyRing];
    ++web.keyEnds[0];
    return key;
}

void host::discardTypedAhead() {
    // Keys reach the program only while the browser has its turn: take the ones typed so far.
    // The screen drawn since is not shown before they are discarded, so that no key pressed at
    // the sight of it is lost.
    if (web.active) {
        web_yield();
        web.lastYield = emscripten_get_now();
    }
    web.keyEnds[0] = web.keyEnds[1];
}

void host::waitBriefly() {
    if (!web.active || keyWaiting()) return;
    web_wait(kTickMilliseconds);
    web.lastYield = emscripten_get_now();
}

void host::waitFor(double seconds) {
    if (!web.active || keyWaiting() || seconds <= 0) return;
    const double until = emscripten_get_now() + seconds * 1000.0;
    const int wholeMilliseconds = static_cast<int>(seconds * 1000.0);
    if (wholeMilliseconds > 0) {
        web_wait(wholeMilliseconds);
        web.lastYield = emscripten_get_now();
    }
    // The browser times its waits in whole milliseconds; what is left of one is spent here.
    while (!keyWaiting() && emscripten_get_now() < until) {
    }
}

double host::secondsSinceMidnight() { return web.midnightAtOrigin + emscripten_get_now() / 1000.0; }

bool host::monochrome() { return web.monochrome; }

bool host::graphicsAvailable() { return true; }

}  // namespace console
