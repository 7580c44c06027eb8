// Finding and starting the other programs of the suite, without a shell in between.
#include "console/console.h"
#include "console/detail.h"
#include "console/host.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace console {
namespace {

bool isRunnable(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The file in `folder` that is `name` or `name.exe` with case ignored; the exact name first.
std::string findIn(const std::string& folder, const std::string& name) {
    std::string withExtension = name + ".exe";
    for (const std::string& exact : {name, withExtension})
        if (isRunnable(folder + "/" + exact)) return folder + "/" + exact;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return "";
    std::string best;
    while (dirent* entry = ::readdir(dir)) {
        std::string candidate = entry->d_name;
        bool matches = ::strcasecmp(candidate.c_str(), name.c_str()) == 0 ||
                       ::strcasecmp(candidate.c_str(), withExtension.c_str()) == 0;
        if (matches && isRunnable(folder + "/" + candidate) && (best.empty() || candidate < best))
            best = candidate;
    }
    ::closedir(dir);
    return best.empty() ? "" : folder + "/" + best;
}

std::string runningProgramFolder() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    std::string path(buffer, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

// The screen in a file of memory that the next program inherits open: nothing is left on disk,
// whether or not the next program reads it. Returns the descriptor, or -1.
int saveScreenFile() {
    int descriptor = ::memfd_create(detail::kScreenFileName, 0);
    if (descriptor < 0) return -1;
    std::vector<std::uint8_t> bytes = detail::screenToBytes(screen());
    if (::write(descriptor, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::lseek(descriptor, 0, SEEK_SET) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

void closePipe(int (&ends)[2]) {
    for (int& end : ends) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}

void waitForChild(pid_t child) {
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// In the child: standard input from /dev/null, both outputs into the pipe, then the program. An
// exec that fails sends its errno up the started pipe.
[[noreturn]] void becomeProgram(const std::string& path, std::vector<char*>& arguments,
                                int outputEnd, int startedEnd) {
    int nothing = ::open("/dev/null", O_RDONLY);
    if (nothing >= 0) ::dup2(nothing, 0);
    ::dup2(outputEnd, 1);
    ::dup2(outputEnd, 2);
    ::execv(path.c_str(), arguments.data());
    int error = errno;
    ssize_t ignored = ::write(startedEnd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// Starts the program at path with words as its arguments; returns the child once the program runs
// in it, with output[0] open on what it prints. Throws when it cannot be started.
pid_t startChild(const std::string& path, std::vector<std::string>& words, int (&output)[2]) {
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);

    int started[2] = {-1, -1};
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(started, O_CLOEXEC) != 0) {
        closePipe(output);
        throw Failure(FailureKind::ProgramStart, "Command cannot be started (" + words[0] + ")");
    }
    host::present(screen, true);
    pid_t child = ::fork();
    if (child == 0) becomeProgram(path, arguments, output[1], started[1]);
    ::close(output[1]);
    output[1] = -1;
    ::close(started[1]);
    started[1] = -1;
    if (child < 0) {
        closePipe(output);
        closePipe(started);
        throw Failure(FailureKind::ProgramStart, "Command cannot be started (" + words[0] + ")");
    }
    // The started pipe closes unread when the exec succeeds.
    int error = 0;
    ssize_t n;
    do n = ::read(started[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    closePipe(started);
    if (n > 0) {
        closePipe(output);
        waitForChild(child);
        throw Failure(FailureKind::ProgramStart,
                      "Command cannot be started (" + words[0] + "): " + std::strerror(error));
    }
    return child;
}

// Shows what the child prints in the work area as it comes, until it closes its outputs; returns
// the first kCommandOutputKept bytes of it.
std::string showChildOutput(int descriptor) {
    std::string printed;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(descriptor, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::string_view part(buffer, static_cast<std::size_t>(n));
        printed += part.substr(0, kCommandOutputKept - printed.size());
        detail::writeConsoleOutput(part);
        host::present(screen, false);
    }
    return printed;
}

}  // namespace

std::string findProgram(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return "";
    std::string found = findIn(".", name);
    if (found.empty()) {
        std::string folder = runningProgramFolder();
        if (!folder.empty()) found = findIn(folder, name);
    }
    return found;
}

void runProgram(const std::string& name) {
    std::string path = findProgram(name);
    if (path.empty()) throw Failure(FailureKind::ProgramStart, "Program not found (" + name + ")");
    closeAll();
    int screenFile = saveScreenFile();
    if (screenFile >= 0) ::setenv(detail::kScreenVariable, std::to_string(screenFile).c_str(), 1);
    host::end();
    std::string argument0 = name;
    char* arguments[] = {argument0.data(), nullptr};
    ::execv(path.c_str(), arguments);
    int error = errno;
    // The program could not replace this one after all: go on where we were.
    if (screenFile >= 0) ::close(screenFile);
    ::unsetenv(detail::kScreenVariable);
    host::begin(detail::monochromeRequested());
    host::present(screen, true);
    throw Failure(FailureKind::ProgramStart,
                  "Program cannot be started (" + name + "): " + std::strerror(error));
}

std::string runCommand(const std::string& commandLine) {
    std::vector<std::string> words = detail::splitWords(commandLine);
    if (words.empty() || detail::runBuiltInCommand(words)) return "";
    std::string path = findProgram(words[0]);
    if (path.empty())
        throw Failure(FailureKind::ProgramStart, "Bad command or file name (" + words[0] + ")");

    int output[2] = {-1, -1};
    const pid_t child = startChild(path, words, output);
    std::string printed = showChildOutput(output[0]);
    closePipe(output);
    waitForChild(child);
    host::present(screen, true);
    return printed;
}

}  // namespace console
