// The start and end of a full-screen program: options, the host, the screen left by the last one.
#include "console/console.h"
#include "console/detail.h"
#include "console/host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace console {
namespace {

std::string baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Loads and removes the screen file that runProgram of the previous program left. Only a file
// made for that (our prefix, our user, a regular file) is ever removed.
void loadSavedScreen() {
    const char* variable = std::getenv(detail::kScreenVariable);
    if (!variable) return;
    std::string path = variable;
    ::unsetenv(detail::kScreenVariable);
    if (baseName(path.c_str()).rfind(detail::kScreenFilePrefix, 0) != 0) return;
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) return;
    struct stat info;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_size > (1 << 20)) {
        ::close(descriptor);
        return;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    bool read = ::read(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(descriptor);
    ::unlink(path.c_str());
    if (read) detail::screenFromBytes(bytes, mutableScreen());
}

void printUsage(const std::string& program, const ProgramInfo& info) {
    std::printf("Usage: %s [--mono]\n%s\n\n"
                "  --mono     draw for a monochrome display adapter\n"
                "  --help     show this help and exit\n"
                "  --version  show the name and version and exit\n",
                program.c_str(), info.summary.c_str());
}

}  // namespace

bool& detail::monochromeRequested() {
    static bool requested = false;
    return requested;
}

bool start(int argc, char** argv, const ProgramInfo& info, int& exitStatus, std::vector<std::string>* rest) {
    exitStatus = 0;
    std::string program = argc > 0 && argv[0] ? baseName(argv[0]) : info.name;
    bool mono = false, optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (!optionsEnded && argument == "--help") {
            printUsage(program, info);
            return false;
        }
        if (!optionsEnded && argument == "--version") {
            std::printf("%s %s\n", info.name.c_str(), info.version.c_str());
            return false;
        }
        if (!optionsEnded && argument == "--mono") {
            mono = true;
        } else if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "%s: unknown option '%s'\nTry '%s --help' for more information.\n",
                         program.c_str(), argument.c_str(), program.c_str());
            exitStatus = 2;
            return false;
        } else if (rest) {
            rest->push_back(argument);
        } else {
            std::fprintf(stderr, "%s: unexpected argument '%s'\nTry '%s --help' for more information.\n",
                         program.c_str(), argument.c_str(), program.c_str());
            exitStatus = 2;
            return false;
        }
    }
    std::fflush(stdout);
    detail::monochromeRequested() = mono;
    try {
        host::begin(mono);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.what());
        exitStatus = 1;
        return false;
    }
    static bool registered = false;
    if (!registered) registered = std::atexit(finish) == 0;
    loadSavedScreen();
    host::present(screen(), true);
    return true;
}

void finish() {
    try {
        closeAll();
    } catch (const Failure&) {
    }
    host::end();
}

}  // namespace console
