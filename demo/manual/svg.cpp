/*
 * Writes SVG elements as text while keeping the geometry of what it draws, so that a figure can be
 * checked for labels that are hard to read. Drawing calls append to one body string, so later
 * elements paint over earlier ones. Lines and polylines also leave segments, circles leave discs
 * and texts leave estimated boxes; rectangles leave nothing to check against. The document wraps
 * the body, and the check compares each label's box with the recorded shapes, so both reflect the
 * calls made so far.
 */
#include "demo/manual/svg.h"

#include <algorithm>
#include <cstdio>

namespace demo::manual {
namespace {

// A coordinate to a tenth of a pixel: the same text on every machine.
std::string at(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Quotes stay as they are: this suits text between tags, where text() puts it, not the value of an
// attribute.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

const char* anchorName(Anchor anchor) {
    switch (anchor) {
    case Anchor::Middle: return "middle";
    case Anchor::End: return "end";
    case Anchor::Start: break;
    }
    return "start";
}

// Characters of a UTF-8 text.
std::size_t charactersOf(std::string_view text) {
    // UTF-8 continuation bytes have the top bits 10, so counting the other bytes counts
    // characters: the two bytes C3 A9 count once. The mask gives the same result whether char is
    // signed or not.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A monospaced character's advance and a line's extent above and below its baseline, as
// fractions of the font size.
constexpr double kAdvance = 0.6, kAscent = 0.8, kDescent = 0.25;

}  // namespace

Svg::Svg(int width, int height) : width_(width), height_(height) {}

// Records the line for crossedTexts() and draws nothing; the stroke width is not kept, so the
// check treats lines as infinitely thin.
void Svg::segment(double x1, double y1, double x2, double y2) {
    segments_.push_back({x1, y1, x2, y2});
}

void Svg::line(double x1, double y1, double x2, double y2, std::string_view colour, double width) {
    segment(x1, y1, x2, y2);
    body_ += "<line x1=\"" + at(x1) + "\" y1=\"" + at(y1) + "\" x2=\"" + at(x2) + "\" y2=\"" +
             at(y2) + "\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" + at(width) +
             "\"/>\n";
}

void Svg::polyline(const std::vector<std::pair<double, double>>& points, std::string_view colour,
                   double width) {
    body_ += "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" +
             at(width) + "\" points=\"";
    for (std::size_t k = 0; k < points.size(); ++k) {
        body_ += (k ? " " : "") + at(points[k].first) + "," + at(points[k].second);
        // Each point after the first closes a segment with the one before it, so n points leave n
        // - 1 segments and a single point none.
        if (k > 0)
            segment(points[k - 1].first, points[k - 1].second, points[k].first, points[k].second);
    }
    body_ += "\"/>\n";
}

void Svg::circle(double x, double y, double radius, std::string_view fill,
                 std::string_view stroke) {
    discs_.push_back({x, y, radius});
    body_ += "<circle cx=\"" + at(x) + "\" cy=\"" + at(y) + "\" r=\"" + at(radius) + "\" fill=\"" +
             std::string(fill) + "\" stroke=\"" + std::string(stroke) + "\"/>\n";
}

void Svg::rect(double x, double y, double width, double height, std::string_view fill,
               std::string_view stroke) {
    body_ += "<rect x=\"" + at(x) + "\" y=\"" + at(y) + "\" width=\"" + at(width) + "\" height=\"" +
             at(height) + "\" fill=\"" + std::string(fill) + "\" stroke=\"" + std::string(stroke) +
             "\"/>\n";
}

void Svg::text(double x, double y, std::string_view text, const TextStyle& style) {
    // An estimate from the monospaced advance, as no font is measured: 5 characters at size 13
    // give 5 x 0.6 x 13 = 39. With x = 100 the left edge is then 100 for Start, 80.5 for Middle
    // and 61 for End.
    const double width = static_cast<double>(charactersOf(text)) * kAdvance * style.size;
    const double left = style.anchor == Anchor::Start    ? x
                        : style.anchor == Anchor::Middle ? x - width / 2
                                                         : x - width;
    // SVG's y grows downwards and names the baseline, so the ascent is subtracted for the top. The
    // label keeps the unescaped text for the report.
    labels_.push_back({{left, y - kAscent * style.size, left + width, y + kDescent * style.size},
                       std::string(text)});
    body_ += "<text x=\"" + at(x) + "\" y=\"" + at(y) + "\" font-size=\"" +
             std::to_string(style.size) + "\" text-anchor=\"" + anchorName(style.anchor) +
             "\" fill=\"" + std::string(style.colour) + "\"" +
             (style.bold ? " font-weight=\"bold\"" : "") +
             (style.halo ? " stroke=\"#fff\" stroke-width=\"3\" paint-order=\"stroke\"" : "") +
             ">" + escaped(text) + "</text>\n";
}

namespace {

// Whether the segment runs through the box: the segment clipped to the box's slabs, x then y
// (Liang and Barsky), keeps a part.
bool runsThrough(double x1, double y1, double x2, double y2, double left, double top, double right,
                 double bottom) {
    // The part of the segment still kept, as fractions of its length: 0 is its start, 1 its end.
    // Both calls of clip narrow the same pair.
    double from = 0, to = 1;
    auto clip = [&](double start, double delta, double low, double high) {
        // A segment parallel to the slab would divide by zero; it is either wholly between the
        // bounds or out. The strict comparisons let a line run along the box's edge without
        // counting.
        if (delta == 0) return start > low && start < high;
        double a = (low - start) / delta, b = (high - start) / delta;
        // A segment running towards smaller coordinates meets the high bound first. For x from 0
        // to 10 and a box from 4 to 6, a and b are 0.4 and 0.6; drawn the other way they come out
        // as 0.6 and 0.4.
        if (a > b) std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
        return from < to;
    };
    return clip(x1, x2 - x1, left, right) && clip(y1, y2 - y1, top, bottom);
}

}  // namespace

std::vector<std::string> Svg::crossedTexts() const {
    std::vector<std::string> crossed;
    for (const Label& label : labels_) {
        const Box& b = label.box;
        auto inside = [&b](const Disc& d) {
            auto within = [&d](double x, double y) {
                return (x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) <= d.radius * d.radius;
            };
            // A disc is convex, so four corners inside mean that the whole box is.
            return within(b.left, b.top) && within(b.right, b.top) && within(b.left, b.bottom) &&
                   within(b.right, b.bottom);
        };
        // Such a label is excused from both checks below, but it can still count as the text that
        // covers another label.
        if (std::any_of(discs_.begin(), discs_.end(), inside)) continue;
        auto crosses = [&b](const Segment& s) {
            return runsThrough(s.x1, s.y1, s.x2, s.y2, b.left, b.top, b.right, b.bottom);
        };
        auto overlaps = [&label](const Label& other) {
            const Box& o = other.box;
            // Compares addresses, not contents, so a label never overlaps itself while two equal
            // texts in the same place report each other.
            return &other != &label && o.left < label.box.right && label.box.left < o.right &&
                   o.top < label.box.bottom && label.box.top < o.bottom;
        };
        if (std::any_of(segments_.begin(), segments_.end(), crosses) ||
            std::any_of(labels_.begin(), labels_.end(), overlaps))
            crossed.push_back("\"" + label.text + "\" at " + at(b.left) + "," + at(b.bottom));
    }
    return crossed;
}

std::string Svg::document() const {
    const std::string w = std::to_string(width_), h = std::to_string(height_);
    // The white background comes before the body so that it lies under everything drawn.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h +
           "\" font-family=\"DejaVu Sans Mono, Consolas, monospace\" xml:space=\"preserve\">\n"
           "<rect width=\"" +
           w + "\" height=\"" + h + "\" fill=\"#fff\"/>\n" + body_ + "</svg>\n";
}

}  // namespace demo::manual
