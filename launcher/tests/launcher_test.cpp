#include "launcher/launcher.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "environment/screens/frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace headless = console::headless;

const console::Cell& cell(int row, int column) { return console::screen().at(row, column); }
int foreground(int row, int column) { return console::foregroundOf(cell(row, column).attribute); }
int background(int row, int column) { return console::backgroundOf(cell(row, column).attribute); }

class Start : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/start-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(folder_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    // START with no center to hand over to: it tells why and returns a failure.
    void runStart(double clock, bool monochrome = false) {
        headless::reset(clock);
        headless::setIdleLimit(10.0);
        headless::setMonochrome(monochrome);
        testing::internal::CaptureStderr();
        int status = launcher::runStart();
        std::string error = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, EXIT_FAILURE);
        EXPECT_NE(error.find("center"), std::string::npos) << error;
    }

    fs::path folder_, previous_;
};

TEST_F(Start, LogoStaysAboutThreeSecondsFromTheRoundedStart) {
    struct Case {
        double start, shortest, longest;
    };
    // 36000.4 rounds down to 36000, so the wait ends 2.6 s later; 36000.6 rounds up to 36001.
    for (Case c : {Case{36000.4, 2.5, 2.7}, Case{36000.6, 3.3, 3.5},
                   Case{86398.6, 3.3, 3.5}}) {  // the last passes midnight
        SCOPED_TRACE(c.start);
        runStart(c.start);
        double waited = headless::clock() - c.start;
        EXPECT_GE(waited, c.shortest);
        EXPECT_LE(waited, c.longest);
        EXPECT_EQ(console::screen().mode, 0);
    }
}

TEST_F(Start, KeyTypedDuringTheLogoIsLeftForCenter) {
    headless::reset();
    headless::pushKeys(" ");
    headless::setIdleLimit(10.0);
    testing::internal::CaptureStderr();
    launcher::runStart();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(headless::pendingKeys(), 1u);
}

TEST_F(Start, FrameCells) {
    runStart(36000.0);
    EXPECT_EQ(headless::textAt(1, 16, 49), "THE ORVALE NEURAL NETWORK APPLICATION ENVIRONMENT");
    EXPECT_EQ(foreground(1, 16), 15);
    for (int column : {1, 80}) EXPECT_EQ(background(1, column), 4);

    EXPECT_EQ(headless::textAt(2, 4, 19), "Create Network File");
    EXPECT_EQ(headless::textAt(2, 28, 13), "Train Network");
    EXPECT_EQ(headless::textAt(2, 46, 11), "Use Network");
    EXPECT_EQ(headless::textAt(2, 62, 4), "Quit");
    EXPECT_EQ(headless::textAt(2, 73, 6), " Help ");
    EXPECT_EQ(foreground(2, 4), 0);
    EXPECT_EQ(background(2, 2), 7);
    EXPECT_EQ(background(2, 79), 7);
    for (int column : {1, 80}) {
        EXPECT_EQ(background(2, column), 0);
        EXPECT_EQ(background(24, column), 0);
        EXPECT_EQ(cell(24, column).character, 0);
    }

    for (int row : {3, 23}) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(cell(row, column).character, 205) << row << "," << column;
            ASSERT_EQ(background(row, column), 3);
            ASSERT_EQ(foreground(row, column), 0);
        }
    }
    for (int row = 4; row <= 22; ++row) {
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(background(row, column), 3) << row << "," << column;
            std::uint8_t c = cell(row, column).character;
            ASSERT_TRUE(c == 0 || c == ' ');
        }
    }

    EXPECT_EQ(headless::textAt(24, 24, 35), "<< PRESS SPACEBAR TO ACCESS MENU >>");
    EXPECT_EQ(background(24, 2), 7);
    EXPECT_EQ(background(24, 79), 7);
    EXPECT_EQ(foreground(24, 30), 0);

    EXPECT_EQ(headless::rowText(25), std::string(environment::kNoticeLine));
    EXPECT_EQ(foreground(25, 80), 15);
    EXPECT_EQ(background(25, 1), 4);

    EXPECT_EQ(console::screen().cursorRow, 24);
    EXPECT_EQ(console::screen().cursorColumn, 1);
    EXPECT_EQ(console::screen().foreground, 0);
    EXPECT_EQ(console::screen().background, 0);
}

TEST_F(Start, MonochromeTitleScreenAsAPicture) {
    headless::reset(36000.0);
    headless::setMonochrome(true);
    headless::setIdleLimit(10.0);
    EXPECT_THROW(launcher::runStart(), headless::ScriptEnded);
    const std::vector<std::string> picture = {
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "           ╔════════════════════════════════════════════════════════╗           ",
        "           ║                                                        ║           ",
        "           ║   THE ORVALE NEURAL NETWORK APPLICATION ENVIRONMENT    ║           ",
        "           ║                                                        ║           ",
        "           ║                     is a product of                    ║           ",
        "           ║                                                        ║           ",
        "           ║             NOWHERE NEURAL WORKS COMPANY               ║           ",
        "           ║                                                        ║           ",
        "           ║                    12 Figment Lane                     ║           ",
        "           ║                                                        ║           ",
        "           ║               Fablewood, Nowhereland                   ║           ",
        "           ║                                                        ║           ",
        "           ║                     (555) 555-0142                     ║           ",
        "           ║                                                        ║           ",
        "           ╚════════════════════════════════════════════════════════╝           ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                ",
    };
    std::vector<std::string> shown;
    for (int row = 1; row <= 25; ++row) shown.push_back(headless::rowText(row));
    EXPECT_EQ(shown, picture);
}

TEST_F(Start, MonochromeTitleWaitsForAFreshKey) {
    headless::reset(36000.0);
    headless::setMonochrome(true);
    headless::setIdleLimit(10.0);
    headless::pushKeys("a");  // typed ahead: discarded
    EXPECT_THROW(launcher::runStart(), headless::ScriptEnded);
    EXPECT_EQ(headless::textAt(7, 16, 49), "THE ORVALE NEURAL NETWORK APPLICATION ENVIRONMENT");
    EXPECT_EQ(headless::textAt(9, 34, 15), "is a product of");
    EXPECT_EQ(headless::textAt(17, 34, 14), "(555) 555-0142");
    EXPECT_EQ(cell(5, 12).character, 201);
    EXPECT_EQ(cell(5, 69).character, 187);
    EXPECT_EQ(cell(19, 12).character, 200);
    EXPECT_EQ(cell(19, 69).character, 188);
    EXPECT_EQ(cell(12, 69).character, 186);
    EXPECT_EQ(background(12, 40), 4);
    EXPECT_EQ(background(4, 40), 0);
    EXPECT_EQ(console::screen().cursorRow, 23);

    // A key after five seconds leads straight to the frame.
    headless::reset(36000.0);
    headless::setMonochrome(true);
    headless::setIdleLimit(10.0);
    headless::pushKeys("b", 36005.0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(launcher::runStart(), EXIT_FAILURE);
    testing::internal::GetCapturedStderr();
    EXPECT_LT(headless::clock(), 36005.2);
    EXPECT_EQ(headless::textAt(24, 24, 35), "<< PRESS SPACEBAR TO ACCESS MENU >>");
}

}  // namespace
