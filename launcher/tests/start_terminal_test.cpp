// START as built, on a pseudo terminal, handing over to a stand-in center.
#include "console/tests/pty_session.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(StartOnATerminal, AKeyTypedDuringTheLogoIsLeftForCenter) {
    const testkit::ScratchFolder scratch("start-terminal");
    const fs::path folder = scratch.path;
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
    EXPECT_EQ(testkit::fileText(folder / "first-key"), "x");
}

}  // namespace
