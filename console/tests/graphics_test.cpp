/*
 * Checks drawing in screen mode 2, a page of 640 x 200 pixels, on the headless host. Each test
 * starts from a reset console, draws through the public calls and reads the page back pixel by
 * pixel. Beside single pixels the tests compare the number of lit ones, which also catches stray
 * or missing pixels nobody thought to look at. The page and the last point are shared by all
 * drawing calls, so the order of calls within a test matters.
 */
#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include <gtest/gtest.h>

namespace {

class Graphics : public ::testing::Test {
protected:
    void SetUp() override {
        console::headless::reset();
        console::setScreenMode(2);
    }
    static bool at(int x, int y) { return console::screen().pixel(x, y); }
    static int litPixels() { return static_cast<int>(console::screen().pixels.count()); }
};

TEST_F(Graphics, PlotRoundsToTheNearestPixel) {
    struct Case {
        float x, y;
        int px, py;
    };
    // Halves go to the even neighbour: 0.5 becomes 0, 1.5 becomes 2 and 2.5 becomes 2, while 3.49
    // is simply nearer to 3. The last row rounds to the far corner, still on the page.
    const Case cases[] = {{10.4f, 20.6f, 10, 21},
                          {0.5f, 1.5f, 0, 2},
                          {2.5f, 3.49f, 2, 3},
                          {639.4f, 199.4f, 639, 199}};
    for (const Case& c : cases) {
        // Without this the pixel of the case before would spoil the count of one.
        console::clearScreen();
        console::plot(c.x, c.y);
        EXPECT_TRUE(at(c.px, c.py)) << c.x << "," << c.y;
        EXPECT_EQ(litPixels(), 1);
        EXPECT_EQ(console::screen().lastX, c.px);
        EXPECT_EQ(console::screen().lastY, c.py);
    }
}

TEST_F(Graphics, PointsOffThePageAreNotDrawn) {
    console::plot(-1, 5);
    console::plot(640, 5);
    console::plot(5, 200);
    console::plot(1e9f, -1e9f);
    EXPECT_EQ(litPixels(), 0);
    console::line(-100, 100, 739, 100);
    // The line spans 840 columns, from -100 to 739; the 640 on the page are drawn, so a line is
    // clipped and not dropped for having its ends outside.
    EXPECT_EQ(litPixels(), 640);
}

TEST_F(Graphics, DrawPathFramesThePage) {
    // The path starts from the last point drawn, so this plot fixes its corner.
    console::plot(0, 0);
    console::drawPath("R639 D199 L639 U199");
    for (int x = 0; x < 640; ++x) EXPECT_TRUE(at(x, 0) && at(x, 199)) << x;
    for (int y = 0; y < 200; ++y) EXPECT_TRUE(at(0, y) && at(639, y)) << y;
    // The two full rows hold the corners, which leaves 198 further pixels for each side: 1280 +
    // 396 = 1676.
    EXPECT_EQ(litPixels(), 2 * 640 + 2 * 198);
    // An unknown letter and a move without its distance are both refused.
    EXPECT_THROW(console::drawPath("X5"), console::Failure);
    EXPECT_THROW(console::drawPath("R"), console::Failure);
}

TEST_F(Graphics, LineCoversBothEnds) {
    console::line(10, 10, 20, 15);
    EXPECT_TRUE(at(10, 10));
    EXPECT_TRUE(at(20, 15));
    // The line is wider (10) than high (5), so it has one pixel in each column from 10 to 20.
    // Drawing it again in colour 0 must hit the same 11.
    EXPECT_EQ(litPixels(), 11);
    console::line(10, 10, 20, 15, 0);
    EXPECT_EQ(litPixels(), 0);
}

TEST_F(Graphics, CircleHasTheAspectOfThePage) {
    console::circle(320, 100, 120);
    EXPECT_TRUE(at(440, 100));
    EXPECT_TRUE(at(200, 100));
    EXPECT_TRUE(at(320, 50));  // 120 * 5 / 12 = 50
    EXPECT_TRUE(at(320, 150));
    EXPECT_FALSE(at(320, 100));
    EXPECT_FALSE(at(320, 49));
}

TEST_F(Graphics, PaintFillsACircleUpToItsBorder) {
    console::circle(320, 100, 120);
    int outline = litPixels();
    console::paint(320, 100, 1, 1);
    EXPECT_TRUE(at(320, 100));
    EXPECT_TRUE(at(439, 100));
    EXPECT_FALSE(at(441, 100));
    EXPECT_FALSE(at(0, 0));
    EXPECT_FALSE(at(320, 48));
    // Roughly the ellipse's area, pi * 120 * 50.
    int filled = litPixels();
    // The ellipse covers about 18850 pixels, outline included; the bounds leave room for how the
    // edge is rounded but not for a leak or a half-done fill.
    EXPECT_GT(filled, outline + 17000);
    EXPECT_LT(filled, 20000);
    // A fill from outside covers everything but the inside.
    console::clearScreen();
    console::circle(320, 100, 120);
    console::paint(0, 0, 1, 1);
    EXPECT_TRUE(at(639, 199));
    EXPECT_FALSE(at(320, 100));
}

TEST_F(Graphics, PaintOfTheWholePageNeedsNoRecursion) {
    // All 128000 pixels are filled from one corner; a fill that called itself for each pixel could
    // run out of stack here.
    console::paint(0, 0, 1, 1);
    EXPECT_EQ(litPixels(), 640 * 200);
    console::paint(5, 5, 1, 1);  // on the border colour: nothing to do
    EXPECT_EQ(litPixels(), 640 * 200);
}

}  // namespace
