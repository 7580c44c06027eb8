/*
 * Checks who owns an open file: a reader or writer closes its descriptor when it is destroyed, and
 * a move passes the descriptor on without closing it. The static_asserts rule out copies at
 * compile time, since two owners of one descriptor would close it twice. The tests then ask the
 * system whether a descriptor is still open and read or write through the new owner after a move.
 */
#include "worksheet/byte_stream.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"
#include "worksheet/worksheet.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <cerrno>
#include <functional>
#include <type_traits>
#include <utility>

namespace {

using namespace worksheet;
using testkit::fileText;
using testkit::ScratchFolder;
using testkit::writeFile;

static_assert(!std::is_copy_constructible_v<ByteReader> && !std::is_copy_assignable_v<ByteReader>);
static_assert(!std::is_copy_constructible_v<ByteWriter> && !std::is_copy_assignable_v<ByteWriter>);
static_assert(!std::is_copy_constructible_v<WorksheetReader>);
static_assert(std::is_nothrow_move_constructible_v<ByteReader> &&
              std::is_nothrow_move_constructible_v<ByteWriter>);

// F_GETFD only queries the descriptor's flags, so the probe changes nothing; it returns -1 for a
// number that is not open.
bool isOpenDescriptor(int fd) { return fd >= 0 && ::fcntl(fd, F_GETFD) != -1; }

TEST(FileHandles, CloseTheirFileWhenTheyEnd) {
    ScratchFolder dir;
    writeFile(dir / "in.dat", "bytes");
    // Each case opens one kind of handle, returns its descriptor and lets the handle end unclosed.
    const struct {
        const char* what;
        std::function<int()> openAndLeave;
    } cases[] = {
        {"byte reader",
         [&] {
             ByteReader reader;
             EXPECT_TRUE(openReader(reader, dir / "in.dat"));
             return reader.fd.get();
         }},
        {"byte writer",
         [&] {
             ByteWriter writer;
             EXPECT_TRUE(openWriter(writer, dir / "out.dat", true));
             return writer.fd.get();
         }},
        {"worksheet reader",
         [&] {
             WorksheetReader reader;
             EXPECT_TRUE(openWorksheet(reader, dir / "in.dat"));
             return reader.in.fd.get();
         }},
    };
    for (const auto& c : cases) {
        const int fd = c.openAndLeave();
        EXPECT_GE(fd, 0) << c.what;
        // The number is probed before the next case opens a file. The system hands out the lowest
        // free number again, so a later probe could find it open for another file.
        EXPECT_FALSE(isOpenDescriptor(fd)) << c.what << ": descriptor " << fd << " left open";
    }
}

TEST(FileHandles, AMoveHandsTheFileToTheNewOwner) {
    ScratchFolder dir;
    writeFile(dir / "in.dat", "ab");
    ByteReader moved;
    {
        ByteReader first;
        ASSERT_TRUE(openReader(first, dir / "in.dat", 1));
        EXPECT_EQ(readByte(first), 'a');
        // Move assignment into a reader that has no file yet; the writer below covers move
        // construction. One byte is already consumed, so the read position has to travel with the
        // descriptor.
        moved = std::move(first);
        EXPECT_FALSE(first.fd.isOpen());
    }
    // The first owner's end closed nothing: the rest of the file still reads.
    EXPECT_EQ(readByte(moved), 'b');
    // The end of the file reads as -1, which no byte value from 0 to 255 can equal.
    EXPECT_EQ(readByte(moved), -1);

    ByteWriter writer;
    ASSERT_TRUE(openWriter(writer, dir / "out.dat", true));
    ByteWriter taken(std::move(writer));
    EXPECT_TRUE(writeBytes(taken, reinterpret_cast<const std::uint8_t*>("xyz"), 3));
    EXPECT_TRUE(closeWriter(taken));
    EXPECT_EQ(fileText(dir / "out.dat"), "xyz");
}

}  // namespace
