/*
 * Draws the logo on the headless host and reads the result back from the screen model. One test
 * holds drawLogo to leaving the clock and the queued keys alone; the other samples pixels and text
 * of the finished page. The fixture resets the console before each test, so neither sees what the
 * other drew.
 */
#include "screenlib/logo.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include "testkit/headless_test.h"
#include "testkit/screen.h"

#include <gtest/gtest.h>

namespace {

namespace headless = console::headless;

using Logo = testkit::HeadlessTest;
using testkit::pixelsIn;
using testkit::showsAt;

TEST_F(Logo, LauncherLogoReturnsAtOnceWithThePageUp) {
    // One key is queued so that a read inside drawLogo would show as a count other than 1.
    headless::pushKeys("k");
    const double before = headless::clock();
    environment::drawLogo();
    EXPECT_EQ(headless::clock(), before);
    EXPECT_EQ(headless::pendingKeys(), 1u);
    EXPECT_EQ(console::screen().mode, 2);
}

TEST_F(Logo, LogoDrawsEightFilledDiscsJoinedByTwelveLines) {
    environment::drawLogo();
    const auto& page = console::screen();
    // Disc centres lie 35 rows apart; this grid covers the six in the rows at 50 and 85, and the
    // two at 120 are probed below it.
    for (int x : {235, 320, 405})
        for (int y : {50, 85}) {
            EXPECT_TRUE(page.pixel(x, y)) << x << "," << y;
            // Circles are drawn for the page's tall pixels: 15 across, about 6 up and down.
            EXPECT_TRUE(page.pixel(x + 10, y + 2)) << "disc filled at " << x << "," << y;
            EXPECT_TRUE(page.pixel(x - 10, y - 2)) << "disc filled at " << x << "," << y;
            EXPECT_FALSE(page.pixel(x + 14, y + 14)) << "disc too large at " << x << "," << y;
        }
    for (int x : {235, 320}) EXPECT_TRUE(page.pixel(x + 10, 121));
    EXPECT_EQ(pixelsIn(390, 105, 420, 135), 0) << "no disc at the bottom right";

    // Midpoints of the crossing lines, each well outside every disc.
    struct Mid {
        int x, y;
    };
    // Halfway between 320 and 405 is 362.5 and between 50 and 85 is 67.5, hence (362, 67); the
    // window of 3 x 3 pixels takes up the rounding.
    for (const Mid& m :
         {Mid{362, 67}, Mid{277, 67}, Mid{320, 67}, Mid{362, 102}, Mid{277, 102}, Mid{320, 102}})
        EXPECT_GT(pixelsIn(m.x - 1, m.y - 1, m.x + 1, m.y + 1), 0) << m.x << "," << m.y;
    EXPECT_EQ(pixelsIn(430, 30, 639, 199), 0) << "nothing right of the picture";

    EXPECT_TRUE(showsAt(16, 50, "(R)"));
    EXPECT_TRUE(showsAt(4, 28, "TEACHING MACHINES TO LEARN"));
    EXPECT_TRUE(showsAt(19, 28, "THE ORVALE NEURAL NETWORK"));
}

}  // namespace
