/*
 * Turns the points of a training run into two texts, a CSV table and an SVG picture, and leaves
 * writing them to the caller. The table takes every point as it is. For the picture, the whole
 * curve is first measured to get one Scale, which the axes and both error lines then share, so
 * that grid, labels and lines agree.
 */
#include "environment/train/learning_curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace environment {
namespace {

// The plot's size and the margins that hold the axes' labels.
constexpr double kWidth = 720, kHeight = 440;
// The margins leave a plot area from x 80 to 700 and from y 40 to 380, 620 by 340.
constexpr double kLeft = 80, kRight = 20, kTop = 40, kBottom = 60;
// Errors below this are drawn at it: a log scale has no 0.
constexpr double kSmallestError = 1e-3;
// At most this many points a line; a longer run is drawn from every n-th point and its last.
constexpr std::size_t kMostPlotted = 2000;

std::string number(double value, const char* format = "%.6g") {
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Quotes pass unchanged, so the result fits between tags but not inside an attribute's value.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// Maps a cycle and an error to a position in the picture. highDecade must be greater than
// lowDecade, since y divides by their difference.
struct Scale {
    double firstCycle, lastCycle, lowDecade, highDecade;
    double x(double cycle) const {
        // The floor of 1 avoids dividing by zero when the curve has one cycle, which then lies on
        // the left edge. With cycles 1 to 101, cycle 51 is halfway: 80 + 0.5 * 620 = 390.
        const double span = std::max(lastCycle - firstCycle, 1.0);
        return kLeft + (cycle - firstCycle) / span * (kWidth - kLeft - kRight);
    }
    // SVG's y grows downward, so the highest decade is at the top. With decades -1 to 2, an error
    // of 10 lies at 40 + 1/3 * 340, about 153.3.
    double y(double error) const {
        const double decade = std::log10(std::max(error, kSmallestError));
        return kTop + (highDecade - decade) / (highDecade - lowDecade) * (kHeight - kTop - kBottom);
    }
};

// The curve must not be empty. Limits widen to whole powers of ten: a lowest average of 0.5 and a
// highest error of 80 give decades -1 to 2. If every error is 1, both ends come to 0, and the high
// one is raised to 1 to keep the scale from collapsing.
Scale scaleOf(const LearningCurve& curve) {
    double low = 100.0, high = kSmallestError;
    for (const CurvePoint& point : curve) {
        low = std::min({low, std::max(point.averageError, kSmallestError)});
        high = std::max({high, point.largestError, point.averageError});
    }
    const double lowDecade = std::floor(std::log10(low));
    return {double(curve.front().cycle), double(curve.back().cycle), lowDecade,
            std::max(std::ceil(std::log10(high)), lowDecade + 1)};
}

std::string polyline(const LearningCurve& curve, const Scale& scale, bool largest,
                     const char* colour) {
    // A short curve divides to 0, and a step of 0 would never end the loop, hence the minimum of
    // 1.
    const std::size_t step = std::max<std::size_t>(1, curve.size() / kMostPlotted);
    std::string points;
    for (std::size_t k = 0; k < curve.size(); k += step) {
        const CurvePoint& p = curve[k];
        points += number(scale.x(double(p.cycle)), "%.1f") + "," +
                  number(scale.y(largest ? p.largestError : p.averageError), "%.1f") + " ";
    }
    // Added whatever the step, so the line reaches the run's last cycle; if the loop already drew
    // that point, repeating it changes nothing visible.
    const CurvePoint& last = curve.back();
    points += number(scale.x(double(last.cycle)), "%.1f") + "," +
              number(scale.y(largest ? last.largestError : last.averageError), "%.1f");
    return "<polyline fill=\"none\" stroke=\"" + std::string(colour) +
           "\" stroke-width=\"1.5\" points=\"" + points + "\"/>\n";
}

// words is escaped, but extra goes into the tag as it is and so must be ready attributes with a
// leading space.
std::string text(double x, double y, const std::string& words, const char* anchor,
                 const std::string& extra = "") {
    return "<text x=\"" + number(x, "%.1f") + "\" y=\"" + number(y, "%.1f") + "\" text-anchor=\"" +
           anchor + "\"" + extra + ">" + escaped(words) + "</text>\n";
}

std::string axes(const Scale& scale) {
    const double bottom = kHeight - kBottom, right = kWidth - kRight;
    std::string svg = "<g stroke=\"black\" fill=\"none\"><path d=\"M" + number(kLeft) + " " +
                      number(kTop) + " V" + number(bottom) + " H" + number(right) +
                      "\"/></g>\n<g font-size=\"12\">\n";
    // Decades are whole numbers held exactly in a double, so the loop includes the highest: -1 to
    // 2 gives lines at 0.1, 1, 10 and 100 %.
    for (double decade = scale.lowDecade; decade <= scale.highDecade; ++decade) {
        const double y = scale.y(std::pow(10.0, decade));
        svg += "<line x1=\"" + number(kLeft - 5) + "\" y1=\"" + number(y, "%.1f") + "\" x2=\"" +
               number(right) + "\" y2=\"" + number(y, "%.1f") + "\" stroke=\"#ddd\"/>\n";
        svg += text(kLeft - 8, y + 4, number(std::pow(10.0, decade), "%g") + " %", "end");
    }
    // Five ticks at the quarters: cycles 1 to 101 give 1, 26, 51, 76 and 101. Only the label is
    // rounded, not its position.
    for (int tick = 0; tick <= 4; ++tick) {
        const double cycle = scale.firstCycle + (scale.lastCycle - scale.firstCycle) * tick / 4.0;
        svg += text(scale.x(cycle), bottom + 18, number(std::round(cycle), "%.0f"), "middle");
    }
    svg += text((kLeft + right) / 2, kHeight - 15, "cycle", "middle");
    // The rotation is about the text's own anchor point, 20 and 210; the two must change together
    // or the label moves away.
    svg += text(20, (kTop + bottom) / 2, "error, % of the output's range (log scale)", "middle",
                " transform=\"rotate(-90 20 " + number((kTop + bottom) / 2, "%.1f") + ")\"");
    return svg + "</g>\n";
}

}  // namespace

std::string historyCsv(const LearningCurve& curve) {
    std::string csv = "cycle,average error,largest error,records within tolerance,seconds\r\n";
    for (const CurvePoint& p : curve)
        csv += std::to_string(p.cycle) + "," + number(p.averageError) + "," +
               number(p.largestError) + "," + std::to_string(p.withinTolerance) + "," +
               number(p.seconds, "%.3f") + "\r\n";
    return csv;
}

std::string curveSvg(const LearningCurve& curve, const std::string& title) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(kWidth) +
                      "\" height=\"" + number(kHeight) + "\" font-family=\"sans-serif\">\n" +
                      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" +
                      text(kWidth / 2, 24, title, "middle", " font-size=\"15\"");
    // Must come before scaleOf, which reads the first and last points.
    if (curve.empty())
        return svg + text(kWidth / 2, kHeight / 2, "no cycle run", "middle") + "</svg>\n";
    const Scale scale = scaleOf(curve);
    // SVG paints in order, so the lines cover the grid, and the average covers the largest error
    // where they meet.
    svg += axes(scale) + polyline(curve, scale, true, "#c0392b") +
           polyline(curve, scale, false, "#1f4e9c");
    svg += "<g font-size=\"12\">" +
           text(kWidth - kRight - 150, kTop + 14, "largest error", "start", " fill=\"#c0392b\"") +
           text(kWidth - kRight - 150, kTop + 30, "average error", "start", " fill=\"#1f4e9c\"") +
           "</g>\n";
    return svg + "</svg>\n";
}

}  // namespace environment
