// Data files that are no regular files, or that hold an item longer than any: start-up takes them
// as unreadable and rebuilds the data files, at once.
#include "demo/engine/data_files.h"
#include "demo_fixture.h"

#include <sys/stat.h>
#include <fstream>

namespace demo::testing {
namespace {

using SpecialFiles = DemoTest;

// A full, readable set of data files is planted first and one of them then swapped for the special
// file, so that file alone can be what start-up refuses.
TEST_F(SpecialFiles, StartUpRebuildsWhatItCannotRead) {
    const struct {
        const char* what;
        const char* file;
        void (*make)(const char* name);
    } cases[] = {
        {"STATUS a FIFO", "STATUS", [](const char* name) { ::mkfifo(name, 0600); }},
        {"STATUS a link to an endless device", "STATUS",
         [](const char* name) { std::filesystem::create_symlink("/dev/zero", name); }},
        {"STATUS a gigabyte of NUL bytes", "STATUS",
         [](const char* name) {
             { std::ofstream(name, std::ios::binary); }
             // The braces above close the stream before the file is stretched. resize_file fills
             // the new length with zero bytes, so nothing has to be written out.
             std::filesystem::resize_file(name, std::uintmax_t{1} << 30);
         }},
        {"STATUS with a number longer than any", "STATUS",
         [](const char* name) {
             // Its value is still 3 and the other fields are as in the readable STATUS below, so
             // the length of the item is all that sets it apart.
             writeFile(name, std::string(300, '0') + "3,9,0,0,0,0,0,0,0\r\n");
         }},
        {"WEIGHTS a FIFO", "WEIGHTS", [](const char* name) { ::mkfifo(name, 0600); }},
        {"WEIGHTS a link to an endless device", "WEIGHTS",
         [](const char* name) { std::filesystem::create_symlink("/dev/zero", name); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A FIFO, link or backup of the case before must not reach this one. remove takes away a
        // link itself, not the device it points to.
        for (const auto& entry : std::filesystem::directory_iterator("."))
            std::filesystem::remove(entry.path());
        headless::reset();
        headless::setIdleLimit(5.0);
        writeFile("STATUS", "3,9,0,0,0,0,0,0,0\r\n");
        std::string weights;
        for (int n = 0; n < 62; ++n) weights += ".5\r\n";
        writeFile("WEIGHTS", weights);
        for (const char* name : {"GRAPHS1", "GRAPHS2", "GRAPHS3", "GRAPHS4", "ERRFUNC", "MAXERR"})
            writeFile(name, "1\r\n");
        // mkfifo and create_symlink fail on a name that exists, so the regular file goes first.
        std::filesystem::remove(c.file);
        c.make(c.file);

        type("v");
        EXPECT_FALSE(runProgram());
        EXPECT_TRUE(mainMenuShown());
        // symlink_status looks at the entry itself; status would follow a link left standing and
        // judge its target.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(c.file)));
        EXPECT_EQ(fileText("STATUS"), "0,0,0,0,0,0,0,0,0\r\n");
        EXPECT_EQ(fileLines("WEIGHTS").size(), 62u);
        EXPECT_EQ(fileText("GRAPHS1"), "");
    }
}

// A hand-edited STATUS costs no trained network: start-up keeps it as WEIGHTS.BAK, and copied to a
// weights file it loads back with key 7.
TEST_F(SpecialFiles, ARebuiltNetworkLoadsBackFromItsBackup) {
    NetworkState trained;
    setStandardWeights(trained);
    writeStatusAndWeights(trained);
    emptyHistoryFiles();
    const std::string weights = fileText("WEIGHTS");
    // The second field is no number, while WEIGHTS stays readable.
    writeFile("STATUS", "3,nine\r\n");

    type("v");
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(fileText("WEIGHTS.BAK"), weights);
    EXPECT_EQ(fileText("STATUS.BAK"), "3,nine\r\n");
    EXPECT_NE(fileText("WEIGHTS"), weights);

    // The 3 after key 7 picks this file.
    std::filesystem::copy_file("WEIGHTS.BAK", "WEIGHTS3");
    headless::reset();
    headless::setIdleLimit(5.0);
    type("v73k");
    EXPECT_FALSE(runProgram());
    EXPECT_EQ(fileText("WEIGHTS"), weights);
}

}  // namespace
}  // namespace demo::testing
