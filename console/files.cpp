// Sequential text files numbered 1 to 15, read and written through buffers of their own.
#include "console/console.h"
#include "console/detail.h"
#include "console/file_names.h"
#include "console/list_input.h"
#include "filelib/replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace console {
namespace {

constexpr int kFiles = 15;
constexpr std::size_t kBufferSize = 64 * 1024;

// A file opened for output is a replacement of the file of its name, which keeps its old contents
// until the file is closed.
struct OpenFile {
    int descriptor = -1;
    FileMode mode = FileMode::Input;
    filelib::Replacement replacement;  // output: the new contents, put in place at the close
    bool failed = false;               // output: a write failed, so the close keeps the old file
    std::string name;
    std::string buffer;  // input: bytes read and not yet used; output: bytes not yet written
    std::size_t at = 0;  // input: next byte of the buffer
    bool atEnd = false;  // input: nothing more to read from the descriptor
};

// Indexed by file number directly, so slot 0 exists but can never be opened.
std::array<OpenFile, kFiles + 1> files;

OpenFile& fileNumbered(int number) {
    // The range is tested first, so the array is never indexed outside its bounds.
    if (number < 1 || number > kFiles || files[number].descriptor < 0)
        throw Failure(FailureKind::BadFileNumber, "Bad file number " + std::to_string(number));
    return files[number];
}

OpenFile& inputFile(int number) {
    OpenFile& file = fileNumbered(number);
    if (file.mode != FileMode::Input)
        throw Failure(FailureKind::BadFileNumber, "Bad file mode (" + file.name + ")");
    return file;
}

OpenFile& outputFile(int number) {
    OpenFile& file = fileNumbered(number);
    if (file.mode == FileMode::Input)
        throw Failure(FailureKind::BadFileNumber, "Bad file mode (" + file.name + ")");
    return file;
}

void writeOut(OpenFile& file) {
    std::size_t done = 0;
    while (done < file.buffer.size()) {
        ssize_t n = ::write(file.descriptor, file.buffer.data() + done, file.buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            file.buffer.clear();
            file.failed = true;
            throw Failure(FailureKind::FileIo, "Disk full or write error (" + file.name + ")");
        }
        done += static_cast<std::size_t>(n);
    }
    file.buffer.clear();
}

// Writes the one line in the buffer of a file opened for appending, whole or not at all: a line
// that does not fit (a full disk) is cut off again, so the file keeps its lines and its length.
void appendLine(OpenFile& file) {
    std::size_t done = 0;
    while (done < file.buffer.size()) {
        ssize_t n = ::write(file.descriptor, file.buffer.data() + done, file.buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool whole = done == file.buffer.size();
    file.buffer.clear();
    if (whole) return;
    // The bytes that did get out are the last ones of the file, so its former length is its end
    // less `done`. With 100 bytes in the file and 12 of a 30-byte line written, the end is 112 and
    // the file is cut back to 100. With nothing written there is nothing to cut.
    const off_t end = done > 0 ? ::lseek(file.descriptor, 0, SEEK_END) : -1;
    const bool cutOff = end >= static_cast<off_t>(done) &&
                        ::ftruncate(file.descriptor, end - static_cast<off_t>(done)) == 0;
    if (done > 0 && !cutOff)
        throw Failure(FailureKind::FileIo,
                      "Disk full; a line is left half-written (" + file.name + ")");
    throw Failure(FailureKind::FileIo, "Disk full or write error (" + file.name + ")");
}

// The next byte of an input file without using it; -1 at the end.
int peek(OpenFile& file) {
    // Refills only when every byte has been used, so overwriting the buffer loses nothing. Once
    // atEnd is set the descriptor is not read again.
    if (file.at >= file.buffer.size() && !file.atEnd) {
        file.buffer.resize(kBufferSize);
        file.at = 0;
        ssize_t n;
        do n = ::read(file.descriptor, file.buffer.data(), kBufferSize);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            // The buffer was just resized to its full length; left so, its filler would be taken
            // for file data by the next call.
            file.buffer.clear();
            throw Failure(FailureKind::FileIo, "Read error (" + file.name + ")");
        }
        file.buffer.resize(static_cast<std::size_t>(n));
        if (n == 0) file.atEnd = true;
    }
    if (file.at >= file.buffer.size()) return -1;
    char c = file.buffer[file.at];
    // This character ends the file even when bytes follow it. Dropping the buffer and setting
    // atEnd makes every later peek return -1 as well.
    if (c == kEndOfText) {
        file.atEnd = true;
        file.buffer.clear();
        file.at = 0;
        return -1;
    }
    // Through unsigned char, codes 128 to 255 stay positive and cannot be mistaken for the -1 of
    // the end.
    return static_cast<unsigned char>(c);
}

// An open input file as a source of the list-input rules.
struct FileSource {
    OpenFile& file;
    int peek() { return console::peek(file); }
    // Only moves the index; the next peek refills the buffer if that was its last byte.
    void skip() { ++file.at; }
};

// Shared by inputSingle and inputInteger. The value stays a double, so an integer is rounded from
// what the file holds and not from a single already rounded.
double readNumber(int fileNumber) {
    OpenFile& file = inputFile(fileNumber);
    FileSource in{file};
    std::string token;
    const ItemRead read = readNumberToken(in, token);
    if (read == ItemRead::End)
        throw Failure(FailureKind::ReadPastEnd, "Input past end (" + file.name + ")");
    double value = 0.0;
    if (read == ItemRead::TooLong)
        throw Failure(FailureKind::BadValue, "Number too long (" + file.name + ")");
    // As the PC read it: an empty item between two commas is a zero.
    if (token.empty()) return value;
    // The limit is about the largest single, which keeps the conversion in inputSingle from
    // overflowing; integers are held to it too.
    if (!parseNumber(token, value) || std::fabs(value) > 3.402823466e38)
        throw Failure(FailureKind::BadValue, "Bad number \"" + token + "\" (" + file.name + ")");
    return value;
}

void closeFile(OpenFile& file) {
    bool failed = false;
    if (file.mode != FileMode::Input) {
        try {
            writeOut(file);
        } catch (const Failure&) {
            failed = true;
        }
    }
    if (file.mode == FileMode::Output) {
        if (failed || file.failed) {
            filelib::abandonReplacement(file.replacement);
            failed = true;
        } else {
            failed = filelib::commitReplacement(file.replacement, true) != filelib::Outcome::Done;
        }
    } else if (::close(file.descriptor) != 0 && file.mode != FileMode::Input) {
        failed = true;
    }
    std::string name = file.name;
    file = OpenFile{};
    if (failed) throw Failure(FailureKind::FileIo, "Disk full or write error (" + name + ")");
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

void open(const std::string& name, FileMode mode, int fileNumber) {
    if (fileNumber < 1 || fileNumber > kFiles)
        throw Failure(FailureKind::BadFileNumber, "Bad file number " + std::to_string(fileNumber));
    if (files[fileNumber].descriptor >= 0)
        throw Failure(FailureKind::BadFileNumber,
                      "File already open (" + std::to_string(fileNumber) + ")");
    if (name.empty()) throw Failure(FailureKind::FileNotFound, "Bad file name");
    std::string path = resolveFileName(name);
    int descriptor = -1;
    filelib::Replacement replacement;
    if (mode == FileMode::Input) {
        // A FIFO or a device would hold the program for ever or feed it without end.
        descriptor = openRegularFile(path, O_RDONLY);
    } else if (mode == FileMode::Output) {
        filelib::Outcome begun = filelib::beginReplacement(replacement, path, true);
        if (begun == filelib::Outcome::NotAFile) errno = EINVAL;
        descriptor = replacement.fd;
    } else {
        descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_APPEND, 0666);
        // A device such as /dev/null may be written to; a FIFO would wait for a reader.
        struct stat info;
        if (descriptor >= 0 && (::fstat(descriptor, &info) != 0 || S_ISFIFO(info.st_mode))) {
            ::close(descriptor);
            descriptor = -1;
            errno = EINVAL;
        }
    }
    if (descriptor < 0) {
        if (mode == FileMode::Input && (errno == ENOENT || errno == ENOTDIR))
            throw Failure(FailureKind::FileNotFound, "File not found (" + name + ")");
        throw Failure(FailureKind::FileIo,
                      "File cannot be opened (" + name + "): " + std::strerror(errno));
    }
    OpenFile& file = files[fileNumber];
    file = OpenFile{};
    file.descriptor = descriptor;
    file.replacement = std::move(replacement);
    file.mode = mode;
    file.name = name;
}

void close(int fileNumber) { closeFile(fileNumbered(fileNumber)); }

// Goes on past a failure so that every file gets closed, then throws once with the message of the
// first one.
void closeAll() {
    bool failed = false;
    std::string name;
    for (int number = 1; number <= kFiles; ++number) {
        if (files[number].descriptor < 0) continue;
        try {
            closeFile(files[number]);
        } catch (const Failure& failure) {
            if (!failed) name = failure.what();
            failed = true;
        }
    }
    if (failed) throw Failure(FailureKind::FileIo, name);
}

bool endOfFile(int fileNumber) {
    OpenFile& file = fileNumbered(fileNumber);
    if (file.mode != FileMode::Input) return true;
    FileSource in{file};
    return atEndOfItems(in);
}

// The values 5, -0.25 and AB become 5,-.25,"AB" and a line end; an empty list writes the line end
// alone.
void writeValues(int fileNumber, const std::vector<Value>& values) {
    OpenFile& file = outputFile(fileNumber);
    bool first = true;
    for (const Value& value : values) {
        if (!first) file.buffer += ',';
        first = false;
        if (const auto* integer = std::get_if<long long>(&value))
            file.buffer += writtenForm(*integer);
        else if (const auto* single = std::get_if<float>(&value))
            file.buffer += writtenForm(*single);
        else
            file.buffer += quoted(std::get<std::string>(value));
    }
    file.buffer += "\r\n";
    // An appended line goes out now, so its failure is reported by this call. Output lines gather
    // until the buffer holds 64 KiB, and the rest is written on closing, so a full disk may show
    // only at a later line or at close.
    if (file.mode == FileMode::Append)
        appendLine(file);
    else if (file.buffer.size() >= kBufferSize)
        writeOut(file);
}

float inputSingle(int fileNumber) { return static_cast<float>(readNumber(fileNumber)); }

// Halves go to the even neighbour: 2.5 reads as 2 and 3.5 as 4.
long long inputInteger(int fileNumber) { return roundHalfEven(readNumber(fileNumber)); }

std::string inputString(int fileNumber) {
    OpenFile& file = inputFile(fileNumber);
    FileSource in{file};
    std::string text;
    const ItemRead read = readTextItem(in, text);
    if (read == ItemRead::End)
        throw Failure(FailureKind::ReadPastEnd, "Input past end (" + file.name + ")");
    if (read == ItemRead::TooLong)
        throw Failure(FailureKind::BadValue, "String too long (" + file.name + ")");
    return text;
}

// Failures are dropped so that the reset reaches every slot; closeFile has freed the slot before
// it throws.
void detail::resetFiles() {
    for (OpenFile& file : files) {
        if (file.descriptor < 0) continue;
        try {
            closeFile(file);
        } catch (const Failure&) {
        }
    }
}

}  // namespace console
