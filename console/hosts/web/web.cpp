// The web host: the model shown in a page (the text screen as text, the graphics page on a
// canvas), keys from the page, the browser's monotonic clock. The program runs in a Web Worker
// (worker.js) and keeps its own loops: the worker may block, so waits block in Atomics.wait
// until a key comes, and the screen goes to the page as a message. The page's side is page.js.
#include "console/console.h"
#include "console/cp437.h"
#include "console/detail.h"
#include "console/host.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <vector>

extern "C" {
// The worker's side (library.js, worker.js).
void web_begin(int monochrome, const std::uint32_t* unicode);
void web_show(const console::Cell* cells, int mode, const std::uint8_t* pixels, int cursorRow,
              int cursorColumn);
// Copies the keys the page typed since into keyBytes from keyEnds[1] on (a ring of kKeyRing)
// and hands the page's uploads to the files; returns the new keyEnds[1].
std::uint32_t web_take_keys(std::uint8_t* keyBytes, std::uint32_t writeEnd, std::uint32_t room);
// Sleeps until the page types a key or `milliseconds` have passed.
void web_wait(double milliseconds);
double web_midnight_at_time_origin();
void web_end();
// The screen the program before this one left (runProgram), as bytes; 0 when there is none.
int web_saved_screen_length();
void web_take_saved_screen(std::uint8_t* into);
}

namespace console {
namespace {

// A frame 20 times a second: the live training screen reads as well as at 60, and each frame
// costs the browser as long as tens of thousands of pattern steps, on the core they share.
constexpr double kFrameMilliseconds = 1000.0 / 20;
// Keys are taken in more often than frames are shown: a key stops a training run at once.
constexpr double kKeysMilliseconds = 5;
// Reading the browser's clock costs more than a poll of the training loop, so a poll reads it only
// every `clockStride` polls, a stride kept where the clock is read about every 0.1 ms.
constexpr double kClockReadMilliseconds = 0.1;
constexpr int kLongestClockStride = 1024;
constexpr double kTickMilliseconds = 55;
constexpr std::uint32_t kKeyRing = 256;
// The page reads the cells as pairs of bytes: character, attribute.
static_assert(sizeof(Cell) == 2 && alignof(Cell) == 1);

struct Web {
    bool active = false;
    bool monochrome = false;
    // Keys the page typed: taken in at keyEnds[1], read by the program at keyEnds[0].
    std::array<std::uint8_t, kKeyRing> keyBytes{};
    std::array<std::uint32_t, 2> keyEnds{};
    std::array<std::uint32_t, 256> unicode{};
    std::array<std::uint8_t, kPageWidth * kPageHeight>
        pixels{};  // one byte a pixel, for the canvas
    std::uint64_t shownVersion = ~std::uint64_t{0};
    double lastFrame = 0;
    double lastKeysTaken = 0;
    double lastClockRead = 0;
    int clockStride = 1;
    int pollsSinceClockRead = 0;
    double midnightAtOrigin = 0;  // seconds since midnight when the monotonic clock read 0
};

Web web;

void takeKeys() {
    const std::uint32_t room = kKeyRing - (web.keyEnds[1] - web.keyEnds[0]);
    web.keyEnds[1] = web_take_keys(web.keyBytes.data(), web.keyEnds[1], room);
    web.lastKeysTaken = emscripten_get_now();
}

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

// The screen the previous program handed over, loaded once, as the PC keeps its video memory.
void loadSavedScreen() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(web_saved_screen_length()));
    if (bytes.empty()) return;
    web_take_saved_screen(bytes.data());
    detail::screenFromBytes(bytes, mutableScreen());
}

// Sleeps until a key is waiting or `milliseconds` have passed, then takes the keys in.
void sleepFor(double milliseconds) {
    takeKeys();
    if (!keyWaiting()) web_wait(milliseconds);
    takeKeys();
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
    web_begin(web.monochrome ? 1 : 0, web.unicode.data());
    loadSavedScreen();
    web.lastFrame = emscripten_get_now();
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
    const bool due = now - web.lastFrame >= kFrameMilliseconds;
    if (!force && !due) {
        if (now - web.lastKeysTaken >= kKeysMilliseconds) takeKeys();
        return;
    }
    if (const ScreenModel& model = current(); model.version != web.shownVersion) show(model);
    if (due) {
        takeKeys();
        web.lastFrame = now;
    }
}

std::optional<unsigned char> host::pollKey() {
    if (!keyWaiting()) return std::nullopt;
    unsigned char key = web.keyBytes[web.keyEnds[0] % kKeyRing];
    ++web.keyEnds[0];
    return key;
}

void host::discardTypedAhead() {
    // The keys typed so far were typed before the screen drawn since was shown.
    if (web.active) takeKeys();
    web.keyEnds[0] = web.keyEnds[1];
}

void host::waitBriefly() {
    if (!web.active || keyWaiting()) return;
    sleepFor(kTickMilliseconds);
}

void host::waitFor(double seconds) {
    if (!web.active || keyWaiting() || seconds <= 0) return;
    sleepFor(seconds * 1000.0);
}

double host::secondsSinceMidnight() { return web.midnightAtOrigin + emscripten_get_now() / 1000.0; }

bool host::monochrome() { return web.monochrome; }

bool host::graphicsAvailable() { return true; }

}  // namespace console
