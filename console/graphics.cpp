// The 640 x 200 two-colour graphics page: points, lines, moves, circles and fills.
#include "console/console.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace console {
namespace {

// The y radius of a circle is its x radius times this: the 640 x 200 page has pixels 5/12 as
// wide as they are tall on a 4:3 screen, so circles look round.
constexpr double kAspect = 5.0 / 12.0;

ScreenModel& page() { return mutableScreen(); }

bool onPage(long x, long y) { return x >= 0 && x < kPageWidth && y >= 0 && y < kPageHeight; }

void setPixel(long x, long y, int colour) {
    if (onPage(x, y)) page().pixels[y * kPageWidth + x] = colour != 0;
}

// Far-off coordinates are clamped well outside the page so that lines to them stay straight
// enough and no integer overflows.
long toPixel(float coordinate) {
    double c = std::nearbyint(static_cast<double>(coordinate));
    if (std::isnan(c)) throw Failure(FailureKind::Arithmetic, "Overflow (coordinate)");
    if (c > 1e6) c = 1e6;
    if (c < -1e6) c = -1e6;
    return static_cast<long>(c);
}

void drawLine(long x1, long y1, long x2, long y2, int colour) {
    long dx = std::labs(x2 - x1), dy = -std::labs(y2 - y1);
    long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    long error = dx + dy;
    for (;;) {
        setPixel(x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
    page().lastX = static_cast<int>(x2);
    page().lastY = static_cast<int>(y2);
}

void plotQuadrants(long cx, long cy, long x, long y, int colour) {
    setPixel(cx + x, cy + y, colour);
    setPixel(cx - x, cy + y, colour);
    setPixel(cx + x, cy - y, colour);
    setPixel(cx - x, cy - y, colour);
}

// The midpoint ellipse with radii a (x) and b (y).
void drawEllipse(long cx, long cy, long a, long b, int colour) {
    if (a == 0 || b == 0) {
        drawLine(cx - a, cy - b, cx + a, cy + b, colour);
        return;
    }
    double a2 = double(a) * a, b2 = double(b) * b;
    long x = 0, y = b;
    double decision = b2 - a2 * b + 0.25 * a2;
    while (b2 * x < a2 * y) {
        plotQuadrants(cx, cy, x, y, colour);
        ++x;
        if (decision < 0) {
            decision += b2 * (2 * x + 1);
        } else {
            --y;
            decision += b2 * (2 * x + 1) - 2 * a2 * y;
        }
    }
    decision = b2 * (x + 0.5) * (x + 0.5) + a2 * (y - 1.0) * (y - 1.0) - a2 * b2;
    while (y >= 0) {
        plotQuadrants(cx, cy, x, y, colour);
        --y;
        if (decision > 0) {
            decision += a2 * (1 - 2 * y);
        } else {
            ++x;
            decision += b2 * 2 * x + a2 * (1 - 2 * y);
        }
    }
}

// Queues the first pixel of each run of target pixels in row y between left and right, for the
// fill to spread from; nothing when the row is off the page.
void queueRunsInRow(std::vector<std::pair<long, long>>& pending, long left, long right, long y,
                    bool target) {
    if (y < 0 || y >= kPageHeight) return;
    bool inRun = false;
    for (long i = left; i <= right; ++i) {
        bool open = page().pixel(i, y) == target;
        if (open && !inRun) pending.emplace_back(i, y);
        inRun = open;
    }
}

}  // namespace

void plot(float x, float y) {
    long px = toPixel(x), py = toPixel(y);
    setPixel(px, py, 1);
    page().lastX = static_cast<int>(px);
    page().lastY = static_cast<int>(py);
    ++page().version;
}

void line(float x1, float y1, float x2, float y2, int colour) {
    drawLine(toPixel(x1), toPixel(y1), toPixel(x2), toPixel(y2), colour);
    ++page().version;
}

void drawPath(std::string_view commands) {
    std::size_t at = 0;
    while (at < commands.size()) {
        if (commands[at] == ' ') {
            ++at;
            continue;
        }
        char move = static_cast<char>(std::toupper(static_cast<unsigned char>(commands[at++])));
        long count = 0;
        auto [end, error] =
            std::from_chars(commands.data() + at, commands.data() + commands.size(), count);
        if (error != std::errc() || count < 0 || count > 100000)
            throw Failure(FailureKind::Graphics, "Illegal function call (draw)");
        at = static_cast<std::size_t>(end - commands.data());
        long x = page().lastX, y = page().lastY;
        switch (move) {
        case 'R': x += count; break;
        case 'L': x -= count; break;
        case 'U': y -= count; break;
        case 'D': y += count; break;
        default: throw Failure(FailureKind::Graphics, "Illegal function call (draw)");
        }
        drawLine(page().lastX, page().lastY, x, y, 1);
    }
    ++page().version;
}

void circle(float x, float y, float radius, int colour) {
    long cx = toPixel(x), cy = toPixel(y);
    double r = std::fabs(static_cast<double>(radius));
    if (std::isnan(r)) throw Failure(FailureKind::Arithmetic, "Overflow (radius)");
    r = std::min(r, 1e5);
    drawEllipse(cx, cy, std::lround(r), std::lround(r * kAspect), colour);
    page().lastX = static_cast<int>(cx);
    page().lastY = static_cast<int>(cy);
    ++page().version;
}

void paint(float x, float y, int colour, int borderColour) {
    long sx = toPixel(x), sy = toPixel(y);
    ++page().version;
    if (!onPage(sx, sy)) return;
    bool border = borderColour != 0, fill = colour != 0;
    // On a two-colour page the area is the pixels that are not the border colour; filling it
    // with that same other colour changes nothing.
    bool target = !border;
    if (page().pixel(sx, sy) != target || fill == target) return;
    std::vector<std::pair<long, long>> pending{{sx, sy}};
    while (!pending.empty()) {
        auto [px, py] = pending.back();
        pending.pop_back();
        if (page().pixel(px, py) != target) continue;
        long left = px, right = px;
        while (left > 0 && page().pixel(left - 1, py) == target) --left;
        while (right < kPageWidth - 1 && page().pixel(right + 1, py) == target) ++right;
        for (long i = left; i <= right; ++i) setPixel(i, py, colour);
        for (long ny : {py - 1, py + 1}) queueRunsInRow(pending, left, right, ny, target);
    }
}

}  // namespace console
