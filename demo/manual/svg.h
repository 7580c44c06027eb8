// The few SVG elements the manual's figures are drawn with, written as text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demo::manual {

enum class Anchor { Start, Middle, End };

struct TextStyle {
    int size = 13;
    Anchor anchor = Anchor::Start;
    std::string_view colour = "#000";
    bool bold = false;
    bool halo = true;  // a white edge, so that the text stays readable over the lines it crosses
};

class Svg {
public:
    Svg(int width, int height);

    void line(double x1, double y1, double x2, double y2, std::string_view colour,
              double width = 1);
    void polyline(const std::vector<std::pair<double, double>>& points, std::string_view colour,
                  double width);
    void circle(double x, double y, double radius, std::string_view fill,
                std::string_view stroke = "#333");
    void rect(double x, double y, double width, double height, std::string_view fill,
              std::string_view stroke = "none");
    void text(double x, double y, std::string_view text, const TextStyle& style = {});

    // The whole document.
    std::string document() const;
    // The texts a line of the figure runs through or another text covers (a neuron's number,
    // inside its disc, is the disc's own), each with the place it stands.
    std::vector<std::string> crossedTexts() const;

private:
    struct Box {
        double left, top, right, bottom;
    };
    struct Segment {
        double x1, y1, x2, y2;
    };
    struct Disc {
        double x, y, radius;
    };
    struct Label {
        Box box;
        std::string text;
    };

    void segment(double x1, double y1, double x2, double y2);

    int width_, height_;
    std::string body_;
    std::vector<Segment> segments_;
    std::vector<Disc> discs_;
    std::vector<Label> labels_;
};

}  // namespace demo::manual
