#include "demo/engine/history_repair.h"

#include "console/file_names.h"
#include "demo/engine/data_files.h"
#include "demo/engine/training.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace demo {
namespace {

constexpr std::uintmax_t kWhole = std::numeric_limits<std::uintmax_t>::max();
// Far more than a history line in the written form takes; a file whose lines run longer is no
// history, and is not read to its end.
constexpr std::uintmax_t kLongestLine = 64;

// The offset just past the lines-th LF of the open file, or kWhole when it has fewer.
std::uintmax_t endOfLine(int fd, int lines) {
    const std::uintmax_t mostRead = kLongestLine * static_cast<std::uintmax_t>(lines);
    std::uintmax_t offset = 0;
    int seen = 0;
    char buffer[4096];
    while (offset < mostRead) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[i] == '\n' && ++seen == lines)
                return offset + static_cast<std::uintmax_t>(i) + 1;
        offset += static_cast<std::uintmax_t>(n);
    }
    return kWhole;
}

// The length of the file's first `lines` lines, or kWhole when it holds no more than that. Only a
// regular file is read, opened without waiting, so a FIFO at its name blocks nothing.
std::uintmax_t lengthOfLines(const std::string& name, int lines) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return kWhole;
    struct stat info;
    std::uintmax_t length = kWhole;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        length = lines == 0 ? 0 : endOfLine(fd, lines);
    ::close(fd);
    return length;
}

}  // namespace

void cutHistoryToCounters(const NetworkState& state) {
    const int records = historyRecordsDue(state);
    HistoryLengths lengths{};
    for (int n = 0; n < 6; ++n)
        lengths[n] = lengthOfLines(console::resolveFileName(kHistoryFiles[n]), records);
    cutHistoryBack(lengths);
}

}  // namespace demo
