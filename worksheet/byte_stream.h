// Buffered, forward-only byte streams over files: the only way PUTRANGE touches a file's bytes.
// A reader may be repositioned (the few jumps back to the start of a file that the checks need);
// a writer only appends. Neither ever holds more than its fixed buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace worksheet {

// An open file's descriptor, closed when its owner ends; it moves to a new owner but is never
// copied, so no two owners close one file.
class OwnedDescriptor {
public:
    OwnedDescriptor() = default;
    explicit OwnedDescriptor(int fd) : fd_(fd) {}
    OwnedDescriptor(OwnedDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() { close(); }

    // The descriptor, or -1 when none is open.
    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Closes the descriptor, if any; false when the close reported an error.
    bool close();

private:
    int fd_ = -1;
};

// Each stream owns its file: it closes itself when it ends and can be moved but not copied.
struct ByteReader {
    OwnedDescriptor fd;
    std::vector<std::uint8_t> buffer;
    std::size_t position = 0;       // next byte in buffer
    std::size_t filled = 0;         // bytes of buffer holding file data
    std::uint64_t bufferStart = 0;  // offset in the file of the buffer's first byte
    std::uint64_t fileSize = 0;     // the file's length when it was opened
    bool failed = false;            // a read error of the file (not its end)
};

// The buffer a reader holds unless told otherwise.
constexpr std::size_t kReadBufferSize = 64 * 1024;

struct ByteWriter {
    OwnedDescriptor fd;                           // the file; none for a memory sink
    std::vector<std::uint8_t>* memory = nullptr;  // receives the bytes when fd is -1
    std::vector<std::uint8_t> buffer;
    std::size_t filled = 0;
    bool failed = false;  // a write error happened; sticky
    int error = 0;        // why the write failed (errno)
};

// Whether the two paths name one existing file.
bool sameFile(const std::string& first, const std::string& second);

// Opens path for reading without waiting on it; false when it can't be opened or is anything but a
// regular file (a folder, a FIFO, a device), and the reader stays closed. The reader buffers up to
// bufferSize bytes, no more than the file holds.
bool openReader(ByteReader& reader, const std::string& path,
                std::size_t bufferSize = kReadBufferSize);
// Closes the reader's file, if any.
void closeReader(ByteReader& reader);
// Moves the reader to byte offset of its file, without reading again when that byte is still in
// the buffer; false on a seek error.
bool seekReader(ByteReader& reader, std::uint64_t offset);
// The next byte (0..255), or -1 at the end of the file or after a read error.
inline int readByte(ByteReader& reader);
// Steps back over the byte just read; valid once after each successful readByte.
void unreadByte(ByteReader& reader);
// Reads exactly count bytes into out; false when the file ends first or a read fails.
inline bool readBytes(ByteReader& reader, std::uint8_t* out, std::size_t count);
// Skips exactly count bytes; false when the file ends first or a read fails.
inline bool skipBytes(ByteReader& reader, std::size_t count);
// Reads a little-endian 16-bit word; false when the file ends first or a read fails.
bool readWord(ByteReader& reader, std::uint16_t& word);
// The next count bytes: in place in the buffer when they lie there whole, else copied into
// scratch (at least count bytes); nullptr when the file ends first or a read fails.
inline const std::uint8_t* takeBytes(ByteReader& reader, std::size_t count, std::uint8_t* scratch);
// Copies exactly count bytes from reader to writer; false when the reader ends first, a read fails
// or the writer has failed.
inline bool copyBytes(ByteReader& reader, ByteWriter& writer, std::size_t count);

// Creates (or, with replace, truncates) path for writing; false when it can't be created. With
// replace false an existing file is never touched.
bool openWriter(ByteWriter& writer, const std::string& path, bool replace);
// Makes writer append to the open file fd, which it owns from now on.
void attachWriter(ByteWriter& writer, OwnedDescriptor fd);
// Makes writer collect its bytes in memory (tests and encoders' byte sinks).
void openMemoryWriter(ByteWriter& writer, std::vector<std::uint8_t>& memory);
// Appends count bytes; returns false once any write has failed.
inline bool writeBytes(ByteWriter& writer, const std::uint8_t* data, std::size_t count);
// Room for the next count bytes (at most the buffer's size) in the writer's buffer, which the
// caller fills at once; nullptr once any write has failed.
inline std::uint8_t* reserveBytes(ByteWriter& writer, std::size_t count);
// Appends one little-endian 16-bit word; returns false once any write has failed.
bool writeWord(ByteWriter& writer, std::uint16_t word);
// Hands the buffered bytes to the file; returns false once any write has failed.
bool flushWriter(ByteWriter& writer);
// Flushes and closes the file; returns false when anything written was not stored. A writer that
// ends without it closes its file and drops what it still buffers.
bool closeWriter(ByteWriter& writer);

// The calls above marked inline run once or more per record: their common case, bytes already in
// the buffer or room left in it, stays inline; the rest refills or flushes.
namespace detail {
int readByteRefilling(ByteReader& reader);
bool readBytesRefilling(ByteReader& reader, std::uint8_t* out, std::size_t count);
bool writeBytesFlushing(ByteWriter& writer, const std::uint8_t* data, std::size_t count);
bool skipBytesRefilling(ByteReader& reader, std::size_t count);
bool copyBytesRefilling(ByteReader& reader, ByteWriter& writer, std::size_t count);
bool makeRoom(ByteWriter& writer, std::size_t count);
}  // namespace detail

inline int readByte(ByteReader& reader) {
    if (reader.position < reader.filled) return reader.buffer[reader.position++];
    return detail::readByteRefilling(reader);
}

inline bool readBytes(ByteReader& reader, std::uint8_t* out, std::size_t count) {
    if (reader.filled - reader.position < count)
        return detail::readBytesRefilling(reader, out, count);
    std::memcpy(out, reader.buffer.data() + reader.position, count);
    reader.position += count;
    return true;
}

inline bool writeBytes(ByteWriter& writer, const std::uint8_t* data, std::size_t count) {
    if (count == 0) return !writer.failed;  // data may be null then
    if (writer.failed || writer.buffer.size() - writer.filled < count) {
        return detail::writeBytesFlushing(writer, data, count);
    }
    std::memcpy(writer.buffer.data() + writer.filled, data, count);
    writer.filled += count;
    return true;
}

inline const std::uint8_t* takeBytes(ByteReader& reader, std::size_t count, std::uint8_t* scratch) {
    if (reader.filled - reader.position < count) {
        return detail::readBytesRefilling(reader, scratch, count) ? scratch : nullptr;
    }
    reader.position += count;
    return reader.buffer.data() + reader.position - count;
}

inline std::uint8_t* reserveBytes(ByteWriter& writer, std::size_t count) {
    if ((writer.failed || writer.buffer.size() - writer.filled < count) &&
        !detail::makeRoom(writer, count)) {
        return nullptr;
    }
    writer.filled += count;
    return writer.buffer.data() + writer.filled - count;
}

inline bool skipBytes(ByteReader& reader, std::size_t count) {
    if (reader.filled - reader.position < count) return detail::skipBytesRefilling(reader, count);
    reader.position += count;
    return true;
}

inline bool copyBytes(ByteReader& reader, ByteWriter& writer, std::size_t count) {
    if (reader.filled - reader.position < count) {
        return detail::copyBytesRefilling(reader, writer, count);
    }
    reader.position += count;
    return writeBytes(writer, reader.buffer.data() + reader.position - count, count);
}

}  // namespace worksheet
