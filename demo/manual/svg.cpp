#include "demo/manual/svg.h"

#include <cstdio>

namespace demo::manual {
namespace {

// A coordinate to a tenth of a pixel: the same text on every machine.
std::string at(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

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

}  // namespace

Svg::Svg(int width, int height) : width_(width), height_(height) {}

void Svg::line(double x1, double y1, double x2, double y2, std::string_view colour, double width) {
    body_ += "<line x1=\"" + at(x1) + "\" y1=\"" + at(y1) + "\" x2=\"" + at(x2) + "\" y2=\"" +
             at(y2) + "\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" + at(width) +
             "\"/>\n";
}

void Svg::polyline(const std::vector<std::pair<double, double>>& points, std::string_view colour,
                   double width) {
    body_ += "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" +
             at(width) + "\" points=\"";
    for (std::size_t k = 0; k < points.size(); ++k)
        body_ += (k ? " " : "") + at(points[k].first) + "," + at(points[k].second);
    body_ += "\"/>\n";
}

void Svg::circle(double x, double y, double radius, std::string_view fill,
                 std::string_view stroke) {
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
    body_ += "<text x=\"" + at(x) + "\" y=\"" + at(y) + "\" font-size=\"" +
             std::to_string(style.size) + "\" text-anchor=\"" + anchorName(style.anchor) +
             "\" fill=\"" + std::string(style.colour) + "\"" +
             (style.bold ? " font-weight=\"bold\"" : "") +
             (style.halo ? " stroke=\"#fff\" stroke-width=\"3\" paint-order=\"stroke\"" : "") +
             ">" + escaped(text) + "</text>\n";
}

std::string Svg::document() const {
    const std::string w = std::to_string(width_), h = std::to_string(height_);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h +
           "\" font-family=\"DejaVu Sans Mono, Consolas, monospace\" xml:space=\"preserve\">\n"
           "<rect width=\"" +
           w + "\" height=\"" + h + "\" fill=\"#fff\"/>\n" + body_ + "</svg>\n";
}

}  // namespace demo::manual
