/*
 * Checks the headless host, which stands in for keyboard, clock and display, and a few console
 * services that need no screen. A test queues keys, each of which may wait for a clock time or a
 * number of polls, and then reads them through the ordinary console calls. Time is virtual: tests
 * move it by hand, and waiting for a key moves it too, so nothing here really sleeps. The host's
 * state is global, hence the reset before each Headless test.
 */
#include "console/hosts/headless/headless.h"
#include "console/console.h"

#include <gtest/gtest.h>

namespace {

namespace headless = console::headless;

class Headless : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
};

TEST_F(Headless, ReadKeyReturnsAtOnceWhenNothingIsWaiting) {
    EXPECT_EQ(console::readKey(), "");
    EXPECT_EQ(headless::pollCount(), 1);
    // A reset without an argument starts the clock at 36000, and polling does not move it.
    EXPECT_DOUBLE_EQ(headless::clock(), 36000.0);
}

TEST_F(Headless, KeysInOrderWithExtendedKeysWhole) {
    // The length is given because the text holds a zero byte, at which a plain literal would end
    // after "1". The zero byte and the byte after it form one extended key and must come out
    // together.
    headless::pushKeys(std::string("1\x00H\x1B", 4));
    EXPECT_EQ(console::readKey(), "1");
    EXPECT_EQ(console::readKey(), std::string("\x00H", 2));
    EXPECT_EQ(console::readKey(), "\x1B");
    EXPECT_EQ(console::readKey(), "");
    EXPECT_EQ(headless::pendingKeys(), 0u);
}

TEST_F(Headless, KeysWaitForTheClockAndForPolls) {
    headless::pushKeys("a", 36001.0);
    // The key "b" is due at once by the clock but stays behind "a", and its three polls are
    // counted from when "a" has been taken: three empty reads, then "b".
    headless::pushKeys("b", 0.0, 3);
    EXPECT_EQ(console::readKey(), "");
    headless::advanceClock(1.0);
    EXPECT_EQ(console::readKey(), "a");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(console::readKey(), "") << i;
    EXPECT_EQ(console::readKey(), "b");
}

TEST_F(Headless, WaitKeyIdlesOnTheVirtualClock) {
    headless::pushKeys("x", 36010.0);
    long presents = headless::presentCount();
    EXPECT_EQ(console::waitKey(), "x");
    EXPECT_GE(headless::clock(), 36010.0);
    // Waiting advances the clock in steps of at most one tick, 1/18.2 of a second, so it
    // overshoots the due time by less than that; the 1e-9 allows for rounding in the sum.
    EXPECT_LT(headless::clock(), 36010.0 + 1.0 / 18.2 + 1e-9);
    EXPECT_GT(headless::presentCount(), presents);
}

TEST_F(Headless, IdleWithAnEmptyScriptEnds) {
    headless::setIdleLimit(10.0);
    // With no key left to come, the wait would last for ever; past the idle limit the host throws,
    // so a test fails instead of hanging.
    EXPECT_THROW(console::waitKey(), headless::ScriptEnded);
    EXPECT_GT(headless::clock(), 36010.0);
}

TEST_F(Headless, PollingWithAnEmptyScriptEnds) {
    // The loop has no other way out than the exception, which must therefore come after a finite
    // number of empty polls.
    EXPECT_THROW(for (;;) console::readKey(), headless::ScriptEnded);
}

TEST_F(Headless, FlushKeepsTheScriptAndDiscardsKeysTypedAhead) {
    headless::pushKeys("1");
    headless::typeAhead("ab");
    headless::pushKeys("2");
    console::flushKeys();  // "ab" is not typed yet: "1" is still to be read
    EXPECT_EQ(console::readKey(), "1");
    // Now that "1" is read, "ab" counts as typed and is thrown away, while "2" belongs to the
    // script and survives.
    console::flushKeys();
    EXPECT_EQ(console::readKey(), "2");
}

TEST_F(Headless, TimerCountsTicks) {
    headless::setClock(100.0);
    // The timer counts whole ticks: 100 x 18.2 = 1820. At 100.05 the product is 1820.91 and still
    // gives 1820; at 100.06 it is 1821.09 and gives 1821.
    EXPECT_NEAR(console::timer(), 1820 / 18.2, 1e-4);
    headless::setClock(100.05);  // not yet a tick further
    EXPECT_NEAR(console::timer(), 1820 / 18.2, 1e-4);
    headless::setClock(100.06);
    EXPECT_NEAR(console::timer(), 1821 / 18.2, 1e-4);
}

TEST_F(Headless, AdapterFromTheHost) {
    EXPECT_EQ(console::equipmentVideoBits(), 0x20u);
    headless::setMonochrome(true);
    EXPECT_EQ(console::equipmentVideoBits(), 0x30u);
}

TEST_F(Headless, PresentsChangedModelsAtMostOnceAFrameUnlessForced) {
    // This first read settles the time of the last present, from which the frame is measured; the
    // clock stands still until advanced below.
    console::readKey();
    const long presents = headless::presentCount();
    console::printText("x");
    console::readKey();  // within the frame of the last present
    EXPECT_EQ(headless::presentCount(), presents);
    headless::advanceClock(0.02);
    console::readKey();
    EXPECT_EQ(headless::presentCount(), presents + 1);
    headless::advanceClock(0.02);
    console::readKey();  // nothing changed
    EXPECT_EQ(headless::presentCount(), presents + 1);
    console::idle();  // forced
    EXPECT_EQ(headless::presentCount(), presents + 2);
}

TEST_F(Headless, DrawingLeftForLaterIsDoneOnceWhenTheModelIsShownOrRead) {
    // The callback is a plain function with an untyped pointer, so the count travels through that
    // pointer and not through a capture.
    int draws = 0;
    auto draw = [](void* count) {
        ++*static_cast<int*>(count);
        console::printAt(1, 1, "late");
    };
    console::readKey();
    console::drawLater(draw, &draws);
    console::readKey();  // within a frame: neither shown nor drawn
    EXPECT_EQ(draws, 0);
    headless::advanceClock(0.02);
    const long presents = headless::presentCount();
    console::readKey();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(headless::presentCount(), presents + 1);
    console::drawLater(draw, &draws);
    // Reading the model does the pending drawing first, so the test sees the text although no
    // frame has passed.
    EXPECT_EQ(headless::textAt(1, 1, 4), "late");
    EXPECT_EQ(draws, 2);
    console::drawWhatIsLeft();
    EXPECT_EQ(draws, 2);
    console::drawLater(draw, &draws);
    // Reset must drop drawing still pending; done later, it would write into the fresh screen. The
    // count therefore stays at 2.
    headless::reset();
    EXPECT_EQ(headless::textAt(1, 1, 4), "    ");
    EXPECT_EQ(draws, 2);
}

TEST_F(Headless, ResetReturnsToTheStart) {
    console::printAt(3, 3, "abc");
    console::onError(4);
    headless::pushKeys("k");
    headless::reset(100.0);
    EXPECT_EQ(headless::rowText(3), std::string(80, ' '));
    EXPECT_EQ(console::armedHandler(), 0);
    EXPECT_EQ(headless::pendingKeys(), 0u);
    EXPECT_DOUBLE_EQ(headless::clock(), 100.0);
}

TEST(Services, RoundHalfEven) {
    const std::pair<double, long long> cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},  {-0.5, 0},
                                                  {-1.5, -2}, {2.4999, 2}, {-2.6, -3}};
    for (auto [value, rounded] : cases) EXPECT_EQ(console::roundHalfEven(value), rounded) << value;
    // The value is far beyond long long, where a bare conversion would be undefined, so it has to
    // be refused.
    EXPECT_THROW(console::roundHalfEven(1e300), console::Failure);
}

TEST(Services, RandomIsDeterministicAndInRange) {
    console::seedRandom(3.0f);
    float first = console::random();
    double sum = 0.0;
    for (int i = 0; i < 100000; ++i) {
        float value = console::random();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        sum += value;
    }
    // The mean of 100000 even draws strays by about 0.0009, so 0.01 is wide enough for any seed of
    // a sound generator. The sum is a double to keep rounding out of it.
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
    console::seedRandom(3.0f);
    // Exact comparison is right here: the same seed must give the same bits.
    EXPECT_EQ(console::random(), first);
    console::seedRandom(4.0f);
    EXPECT_NE(console::random(), first);
}

}  // namespace
