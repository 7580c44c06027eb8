// START as built, on a pseudo terminal, handing over to a stand-in center.
#include "console/tests/pty_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(StartOnATerminal, AKeyTypedDuringTheLogoIsLeftForCenter) {
    char pattern[] = "/tmp/start-terminal-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    fs::create_symlink(CENTER_STAND_IN, folder / "center");
    {
        ptytest::Launch launch;
        launch.program = START_PROGRAM;
        launch.folder = folder.string();
        launch.environment = {"TERM=xterm", "NO_COLOR"};
        ptytest::Session run(launch);
        ASSERT_TRUE(run.started());
        // The logo is drawn in braille cells.
        ASSERT_TRUE(run.waitFor("\xE2\xA3\xBF", 20.0)) << run.error();
        run.type("x");
        EXPECT_EQ(run.waitForExit(30.0), 0) << run.error();
    }
    std::ifstream in(folder / "first-key");
    std::stringstream key;
    key << in.rdbuf();
    EXPECT_EQ(key.str(), "x");
    fs::remove_all(folder);
}

}  // namespace
