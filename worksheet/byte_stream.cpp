/*
 * Moves file bytes through one buffer per stream: readers empty theirs and call refill, writers
 * fill theirs and call flushWriter. The detail functions are the slow paths behind the header's
 * inline calls, entered when the buffer lacks bytes or room, and they finish a request however
 * many buffers it spans. For a reader the descriptor's own offset stands at bufferStart + filled,
 * which refill and seekReader both rely on. Written bytes reach the file or the memory vector only
 * at a flush, so closeWriter has to end a stream whose bytes matter.
 */
#include "worksheet/byte_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace worksheet {

namespace {

// Writers hand the file 256 KB at a time: the page cache takes such writes for less a byte than
// 64 KB ones, and a larger buffer costs its page faults before it pays (a read buffer beyond the
// processor's cache costs more instead).
constexpr std::size_t kWriteBufferSize = 256 * 1024;

// Fills an exhausted buffer with the bytes that follow it, as many as it holds; false at the end of
// the file or on a read error, the buffer then kept as it was.
bool refill(ByteReader& reader) {
    if (!reader.fd.isOpen() || reader.failed) return false;
    // An empty buffer, as after openReader with a bufferSize of 0, would make the loop ask for
    // nothing and look like the end of the file.
    if (reader.buffer.empty()) reader.buffer.resize(kReadBufferSize);
    std::size_t got = 0;
    while (got < reader.buffer.size()) {
        ssize_t count =
            ::read(reader.fd.get(), reader.buffer.data() + got, reader.buffer.size() - got);
        if (count < 0 && errno == EINTR) continue;
        // Bytes read before the error are still handed out; the next refill then stops at failed.
        if (count < 0) reader.failed = true;
        if (count <= 0) break;
        got += static_cast<std::size_t>(count);
    }
    if (got == 0) return false;
    // Adds the old filled, so this must come before filled is replaced: a full first buffer of
    // 65536 bytes moves bufferStart from 0 to 65536.
    reader.bufferStart += reader.filled;
    reader.position = 0;
    reader.filled = got;
    return true;
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t count) {
    while (count > 0) {
        ssize_t put = ::write(fd, data, count);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // flushWriter copies errno into the writer's error, and a write that returns 0 sets
            // none itself.
            if (put == 0) errno = ENOSPC;
            return false;
        }
        data += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

bool OwnedDescriptor::close() {
    if (fd_ < 0) return true;
    // fd_ becomes -1 before the close is tried, so even after a reported error the destructor
    // won't close the same number again, which may by then belong to another file.
    return ::close(std::exchange(fd_, -1)) == 0;
}

// Compares device and inode, so hard links and symbolic links to one file match; false when either
// path can't be examined.
bool sameFile(const std::string& first, const std::string& second) {
    struct stat a;
    struct stat b;
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool openReader(ByteReader& reader, const std::string& path, std::size_t bufferSize) {
    closeReader(reader);
    // Without O_NONBLOCK a FIFO would hold the program until something writes into it.
    OwnedDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.isOpen()) return false;
    // A folder, a FIFO or a device opens here but is no file of bytes to read: it can't be opened.
    struct stat info;
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    reader.fd = std::move(fd);
    reader.position = reader.filled = 0;
    reader.bufferStart = 0;
    reader.failed = false;
    // One byte more than the file, so that one read finds its end.
    reader.fileSize = static_cast<std::uint64_t>(info.st_size);
    // A 10-byte file gets an 11-byte buffer and an empty one a single byte, while a large file
    // gets bufferSize.
    reader.buffer.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize, reader.fileSize + 1)));
    return true;
}

void closeReader(ByteReader& reader) {
    reader.fd.close();
    reader.position = reader.filled = 0;
    reader.bufferStart = 0;
}

bool seekReader(ByteReader& reader, std::uint64_t offset) {
    if (!reader.fd.isOpen()) return false;
    // The byte just past the buffer counts too: with bufferStart 65536 and filled 1000, offset
    // 66536 sets position to 1000 and the next read refills from there. A failed reader skips this
    // path, so that failed is cleared below.
    if (!reader.failed && offset >= reader.bufferStart &&
        offset - reader.bufferStart <= reader.filled) {
        reader.position = static_cast<std::size_t>(offset - reader.bufferStart);
        return true;
    }
    reader.position = reader.filled = 0;
    if (::lseek(reader.fd.get(), static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    reader.bufferStart = offset;
    reader.failed = false;
    return true;
}

namespace detail {

int readByteRefilling(ByteReader& reader) {
    if (reader.position == reader.filled && !refill(reader)) return -1;
    return reader.buffer[reader.position++];
}

// On false, the bytes that were left are already consumed and stand in out.
bool readBytesRefilling(ByteReader& reader, std::uint8_t* out, std::size_t count) {
    while (count > 0) {
        if (reader.position == reader.filled && !refill(reader)) return false;
        std::size_t take = std::min(count, reader.filled - reader.position);
        std::memcpy(out, reader.buffer.data() + reader.position, take);
        reader.position += take;
        out += take;
        count -= take;
    }
    return true;
}

bool writeBytesFlushing(ByteWriter& writer, const std::uint8_t* data, std::size_t count) {
    if (writer.failed) return false;
    // A writer never opened has an empty buffer; the loop would then copy 0 bytes for ever.
    if (writer.buffer.size() != kWriteBufferSize) writer.buffer.resize(kWriteBufferSize);
    while (count > 0) {
        if (writer.filled == writer.buffer.size() && !flushWriter(writer)) return false;
        std::size_t take = std::min(count, writer.buffer.size() - writer.filled);
        std::memcpy(writer.buffer.data() + writer.filled, data, take);
        writer.filled += take;
        data += take;
        count -= take;
    }
    return true;
}

bool makeRoom(ByteWriter& writer, std::size_t count) {
    if (writer.failed) return false;
    if (writer.buffer.size() != kWriteBufferSize) writer.buffer.resize(kWriteBufferSize);
    if (writer.buffer.size() - writer.filled < count && !flushWriter(writer)) return false;
    // A count over 262144 can never fit, and gives false without marking the writer failed.
    return count <= writer.buffer.size();
}

}  // namespace detail

// Refills happen only just before a byte is taken, so the byte last read is still in the buffer;
// at position 0 nothing moves.
void unreadByte(ByteReader& reader) {
    if (reader.position > 0) --reader.position;
}

// Reads its way forward instead of seeking, since a seek beyond the end would succeed and hide a
// file that is too short.
bool detail::skipBytesRefilling(ByteReader& reader, std::size_t count) {
    while (count > 0) {
        if (reader.position == reader.filled && !refill(reader)) return false;
        std::size_t take = std::min(count, reader.filled - reader.position);
        reader.position += take;
        count -= take;
    }
    return true;
}

bool readWord(ByteReader& reader, std::uint16_t& word) {
    std::uint8_t bytes[2];
    if (!readBytes(reader, bytes, 2)) return false;
    // Bytes 34 12 (hex) give 0x1234; word is left alone when the read fails.
    word = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool detail::copyBytesRefilling(ByteReader& reader, ByteWriter& writer, std::size_t count) {
    while (count > 0) {
        if (reader.position == reader.filled && !refill(reader)) return false;
        std::size_t take = std::min(count, reader.filled - reader.position);
        if (!writeBytes(writer, reader.buffer.data() + reader.position, take)) return false;
        reader.position += take;
        count -= take;
    }
    return !writer.failed;
}

bool openWriter(ByteWriter& writer, const std::string& path, bool replace) {
    // O_EXCL makes the open fail when the path exists, in the same step that would create it, so
    // no separate check can be outrun.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
    OwnedDescriptor fd(::open(path.c_str(), flags, 0666));
    if (!fd.isOpen()) return false;
    attachWriter(writer, std::move(fd));
    return true;
}

void attachWriter(ByteWriter& writer, OwnedDescriptor fd) {
    // The move closes any file the writer still held; bytes buffered for it are dropped below, so
    // close the writer first to keep them.
    writer.fd = std::move(fd);
    writer.memory = nullptr;
    writer.buffer.resize(kWriteBufferSize);
    writer.filled = 0;
    writer.failed = false;
    writer.error = 0;
}

// The vector is only pointed to and must outlive the writer's use of it; bytes are added after
// what it already holds.
void openMemoryWriter(ByteWriter& writer, std::vector<std::uint8_t>& memory) {
    writer.fd.close();
    writer.memory = &memory;
    writer.buffer.resize(kWriteBufferSize);
    writer.filled = 0;
    writer.failed = false;
    writer.error = 0;
}

bool writeWord(ByteWriter& writer, std::uint16_t word) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(word & 0xFF),
                                   static_cast<std::uint8_t>(word >> 8)};
    return writeBytes(writer, bytes, 2);
}

bool flushWriter(ByteWriter& writer) {
    if (writer.failed) return false;
    if (writer.filled == 0) return true;
    if (writer.memory != nullptr) {
        writer.memory->insert(writer.memory->end(), writer.buffer.begin(),
                              writer.buffer.begin() + static_cast<std::ptrdiff_t>(writer.filled));
    } else if (!writer.fd.isOpen() ||
               !writeAll(writer.fd.get(), writer.buffer.data(), writer.filled)) {
        writer.failed = true;
        // errno must be read before another call can change it; EBADF stands for a writer with
        // neither file nor memory.
        writer.error = writer.fd.isOpen() ? errno : EBADF;
        return false;
    }
    writer.filled = 0;
    return true;
}

bool closeWriter(ByteWriter& writer) {
    bool stored = flushWriter(writer);
    // Closes even after a failed flush, so the descriptor is released either way; a failed close
    // makes the result false but leaves error as it was.
    if (!writer.fd.close()) stored = false;
    writer.memory = nullptr;
    return stored;
}

}  // namespace worksheet
