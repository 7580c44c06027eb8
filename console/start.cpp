// The start and end of a full-screen program: options, the host, the screen left by the last one.
#include "console/console.h"
#include "console/detail.h"
#include "console/host.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace console {
namespace {

std::string baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Loads the screen that runProgram of the previous program left in an open file of memory. Only
// a descriptor that is such a file is read (and closed): any other number is left alone.
void loadSavedScreen() {
    const char* variable = std::getenv(detail::kScreenVariable);
    if (!variable) return;
    std::string text = variable;
    ::unsetenv(detail::kScreenVariable);
    if (text.empty() || text.size() > 6 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return;
    int descriptor = std::stoi(text);
    char target[64] = {};
    std::string link = "/proc/self/fd/" + text;
    ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    std::string expected = std::string("/memfd:") + detail::kScreenFileName;
    if (n <= 0 || std::string(target, static_cast<std::size_t>(n)).rfind(expected, 0) != 0) return;
    struct stat info;
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > (1 << 20))
        return;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    bool read =
        ::pread(descriptor, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    ::close(descriptor);
    if (read) detail::screenFromBytes(bytes, mutableScreen());
}

void printUsage(const std::string& program, const ProgramInfo& info) {
    std::string usage = "[--mono]", lines;
    for (const ProgramOption& option : info.options) {
        const std::string form = option.name + " " + option.value;
        usage += " [" + form + "]";
        lines += "  " + form + std::string(form.size() < 9 ? 11 - form.size() : 2, ' ') +
                 option.help + "\n";
    }
    std::printf(
        "Usage: %s %s\n%s\n\n"
        "  --mono     draw for a monochrome display adapter\n"
        "%s"
        "  --help     show this help and exit\n"
        "  --version  show the name and version and exit\n",
        program.c_str(), usage.c_str(), info.summary.c_str(), lines.c_str());
}

// The program's own option that `argument` names ("--pace" or "--pace=20"), with its value when
// the argument holds it; null when it names none.
const ProgramOption* ownOption(const ProgramInfo& info, const std::string& argument,
                               std::string& value, bool& valueGiven) {
    for (const ProgramOption& option : info.options) {
        valueGiven =
            argument.size() > option.name.size() && argument.rfind(option.name + "=", 0) == 0;
        if (argument != option.name && !valueGiven) continue;
        if (valueGiven) value = argument.substr(option.name.size() + 1);
        return &option;
    }
    return nullptr;
}

// The message of a command line that cannot be run, and the status the program ends with.
int usageError(const std::string& program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.c_str(),
                 problem.c_str(), program.c_str());
    return 2;
}

// Gives the program's own option its value: the one the argument held, else the next argument
// (i then moves past it). False after the message when there is none or the option refuses it.
bool takeOwnOption(const ProgramOption& own, std::string value, bool valueGiven, int argc,
                   char** argv, int& i, const std::string& program) {
    if (!valueGiven && i + 1 < argc) {
        value = argv[++i];
        valueGiven = true;
    }
    if (valueGiven && own.take(value)) return true;
    const std::string allowed = own.allowed.empty() ? "" : " (" + own.allowed + ")";
    usageError(program, valueGiven ? "invalid value '" + value + "' for " + own.name + allowed
                                   : "option '" + own.name + "' needs a value" + allowed);
    return false;
}

// Reads the arguments: --mono into mono, the program's own options, the rest into rest. False
// when the program ends here: after --help or --version (exitStatus 0), or after the message on
// an argument it cannot take (exitStatus 2).
bool readArguments(int argc, char** argv, const ProgramInfo& info, const std::string& program,
                   std::vector<std::string>* rest, bool& mono, int& exitStatus) {
    bool optionsEnded = false;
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
        std::string value;
        bool valueGiven = false;
        const ProgramOption* own =
            optionsEnded ? nullptr : ownOption(info, argument, value, valueGiven);
        if (own) {
            if (!takeOwnOption(*own, value, valueGiven, argc, argv, i, program)) {
                exitStatus = 2;
                return false;
            }
        } else if (!optionsEnded && argument == "--mono") {
            mono = true;
        } else if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            exitStatus = usageError(program, "unknown option '" + argument + "'");
            return false;
        } else if (rest) {
            rest->push_back(argument);
        } else {
            exitStatus = usageError(program, "unexpected argument '" + argument + "'");
            return false;
        }
    }
    return true;
}

}  // namespace

bool& detail::monochromeRequested() {
    static bool requested = false;
    return requested;
}

bool start(int argc, char** argv, const ProgramInfo& info, int& exitStatus,
           std::vector<std::string>* rest) {
    exitStatus = 0;
    std::string program = argc > 0 && argv[0] ? baseName(argv[0]) : info.name;
    bool mono = false;
    if (!readArguments(argc, argv, info, program, rest, mono, exitStatus)) return false;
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
    host::present(screen, true);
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
