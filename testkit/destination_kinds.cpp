/*
 * Runs one writer against each row of a table of destinations, in a new scratch folder each time,
 * and compares what is there before and after. layOut builds the destination, the writer runs, and
 * the row's written flag then picks expectWritten or standsAsLaidOut as the judge. Folder listings
 * taken before the run show up stray files. The paths are relative, so all of it depends on the
 * scratch folder being the current directory.
 */
#include "testkit/destination_kinds.h"

#include "testkit/files.h"
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <set>

namespace testkit {
namespace {

namespace fs = std::filesystem;

// The checks tell old contents from new by this text, so a writer under test must not produce it
// itself.
const std::string kOld = "what stood there before the writer ran\n";

enum class Kind { Nothing, RegularFile, Symlink, DanglingSymlink, Fifo, Device, Folder };

struct KindCase {
    Kind kind;
    const char* what;
    // Both the result write() must give and the choice of check that follows it.
    bool written;
};

const KindCase kKinds[] = {
    {Kind::Nothing, "nothing", true},
    {Kind::RegularFile, "a regular file", true},
    {Kind::Symlink, "a symlink to a file in another folder", true},
    {Kind::DanglingSymlink, "a dangling symlink", true},
    {Kind::Fifo, "a FIFO", false},
    {Kind::Device, "a device (a symlink to /dev/null)", false},
    {Kind::Folder, "a folder", false},
};

// Lays out kind under name; link targets go into the folder "elsewhere".
void layOut(Kind kind, const std::string& name) {
    // Made for every kind, links or not, because the check lists this folder each time.
    fs::create_directory("elsewhere");
    switch (kind) {
    case Kind::Nothing: break;
    case Kind::RegularFile: writeFile(name, kOld); break;
    case Kind::Symlink:
        writeFile("elsewhere/target", kOld);
        // A relative link target is resolved from the folder the link stands in, here the scratch
        // folder itself.
        fs::create_symlink("elsewhere/target", name);
        break;
    case Kind::DanglingSymlink: fs::create_symlink("elsewhere/target", name); break;
    case Kind::Fifo: ::mkfifo(name.c_str(), 0644); break;
    case Kind::Device: fs::create_symlink("/dev/null", name); break;
    case Kind::Folder:
        fs::create_directory(name);
        // The file inside shows whether the folder was emptied or replaced by another of the same
        // name.
        writeFile(name + "/inside", kOld);
        break;
    }
}

std::set<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names = filesIn(folder);
    return {names.begin(), names.end()};
}

// Whether what stands under name is still the kind laid out.
bool standsAsLaidOut(Kind kind, const std::string& name) {
    std::error_code ignored;
    switch (kind) {
    // symlink_status looks at the name itself; following links would report the device case as
    // /dev/null and not as the link.
    case Kind::Fifo: return fs::is_fifo(fs::symlink_status(name, ignored));
    case Kind::Device:
        return fs::is_symlink(fs::symlink_status(name, ignored)) &&
               fs::read_symlink(name, ignored) == "/dev/null";
    case Kind::Folder:
        return fs::is_directory(fs::symlink_status(name, ignored)) &&
               fileText(name + "/inside") == kOld;
    // The kinds that get written have no refusal to check.
    default: return false;
    }
}

void expectWritten(Kind kind, const std::string& name) {
    std::error_code ignored;
    const bool linked = kind == Kind::Symlink || kind == Kind::DanglingSymlink;
    const std::string file = linked ? "elsewhere/target" : name;
    // Compared in both directions: a link must still be one, and a plain destination must not have
    // become one.
    EXPECT_EQ(linked, fs::is_symlink(fs::symlink_status(name, ignored)))
        << "a symlink is written through and stays";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file, ignored))) << file;
    EXPECT_NE(fileText(file), kOld) << file << " holds the old contents";
}

}  // namespace

void expectTheDestinationRule(const DestinationWriter& writer) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(writer.name + " is " + c.what);
        InScratchFolder folder("destination-kinds");
        if (writer.prepare) writer.prepare();
        layOut(c.kind, writer.name);
        // Listed after prepare and layOut, so the writer's input files count as expected. The
        // destination's name is added for the case where nothing stood there yet; where it is
        // already listed, the set stays the same.
        std::set<std::string> names = namesIn(".");
        names.insert(writer.name);
        std::set<std::string> elsewhere = namesIn("elsewhere");
        // Writing through the dangling link creates its target, the one new name allowed in this
        // folder.
        if (c.kind == Kind::DanglingSymlink) elsewhere.insert("target");

        const bool wrote = writer.write();
        EXPECT_EQ(wrote, c.written);
        if (c.written) {
            expectWritten(c.kind, writer.name);
        } else {
            EXPECT_TRUE(standsAsLaidOut(c.kind, writer.name)) << "what stood there is changed";
        }
        EXPECT_EQ(namesIn("."), names) << "a file was left beside the destination";
        EXPECT_EQ(namesIn("elsewhere"), elsewhere) << "a file was left beside a link's target";
    }
}

}  // namespace testkit
