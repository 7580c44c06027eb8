/*
 * Runs a program on the slave side of a pseudo terminal and gathers what it writes. The
 * constructor opens the master, makes two pipes and forks; the child arranges its descriptors in
 * runChild and becomes the program. The parent then reads through readSome, which waitFor and
 * waitForExit call in loops, so output is collected only while one of those two is running. A
 * descriptor of -1 means closed throughout: poll skips it, and the writing and resizing methods do
 * nothing with it.
 */
#include "console/tests/pty_session.h"

#include "testkit/command_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

namespace ptytest {
namespace {

using Clock = std::chrono::steady_clock;

void closeQuietly(int& descriptor) {
    if (descriptor >= 0) ::close(descriptor);
    descriptor = -1;
}

// Runs in the forked child and never returns. setsid comes first because only a session leader
// without a controlling terminal can take one through TIOCSCTTY. Failures leave through _exit, so
// the parent's copied stdio buffers and exit handlers do not run here; the parent sees 126 when
// the terminal or folder cannot be opened and 127 when execv fails.
[[noreturn]] void runChild(const Launch& launch, const char* slaveName, int outputEnd,
                           int errorEnd) {
    ::setsid();
    int slave = ::open(slaveName, O_RDWR);
    if (slave < 0) ::_exit(126);
    ::ioctl(slave, TIOCSCTTY, 0);
    int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(launch.inputFromNothing ? nothing : slave, 0);
    ::dup2(launch.outputToPipe ? outputEnd : slave, 1);
    ::dup2(errorEnd, 2);
    if (::chdir(launch.folder.c_str()) != 0) ::_exit(126);
    for (const std::string& setting : launch.environment) {
        // The split is at the first equals sign, so "A=b=c" sets A to "b=c".
        std::size_t equals = setting.find('=');
        if (equals == std::string::npos)
            ::unsetenv(setting.c_str());
        else
            ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    testkit::CommandLine commandLine(launch.program, launch.arguments);
    ::execv(launch.program.c_str(), commandLine.argv());
    ::_exit(127);
}

}  // namespace

Session::Session(const Launch& launch) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    // On failure pid_ stays -1, so started() is false and waitForExit returns at once.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        closeQuietly(master_);
        return;
    }
    // The size is set before the fork, so the program finds it on its first query.
    resize(launch.rows, launch.columns);
    std::string slaveName = ::ptsname(master_);
    int outputEnds[2], errorEnds[2];
    if (::pipe(outputEnds) != 0) return;
    if (::pipe(errorEnds) != 0) {
        ::close(outputEnds[0]);
        ::close(outputEnds[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) runChild(launch, slaveName.c_str(), outputEnds[1], errorEnds[1]);
    ::close(outputEnds[1]);
    ::close(errorEnds[1]);
    outputPipe_ = outputEnds[0];
    errorPipe_ = errorEnds[0];
}

Session::~Session() {
    if (pid_ > 0 && status_ < 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    closeQuietly(master_);
    closeQuietly(outputPipe_);
    closeQuietly(errorPipe_);
}

bool Session::readSome(int milliseconds) {
    pollfd wanted[3] = {{master_, POLLIN, 0}, {outputPipe_, POLLIN, 0}, {errorPipe_, POLLIN, 0}};
    int ready = ::poll(wanted, 3, milliseconds);
    // A timeout and a failed poll both count as nothing read. True means that some descriptor had
    // an event, which may have been its end rather than bytes.
    if (ready <= 0) return false;
    int* descriptors[3] = {&master_, &outputPipe_, &errorPipe_};
    std::string* into[3] = {&output_, &output_, &error_};
    for (int k = 0; k < 3; ++k) {
        if (*descriptors[k] < 0 || wanted[k].revents == 0) continue;
        char buffer[4096];
        ssize_t n = ::read(*descriptors[k], buffer, sizeof buffer);
        if (n > 0)
            into[k]->append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            closeQuietly(*descriptors[k]);  // the program has closed it
    }
    return true;
}

bool Session::waitFor(std::string_view text, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    // The search covers everything since the start, so text that came before this call matches at
    // once.
    while (output_.find(text) == std::string::npos) {
        if (Clock::now() >= deadline) return false;
        if (master_ < 0 && outputPipe_ < 0 && errorPipe_ < 0) return false;
        readSome(50);
    }
    return true;
}

void Session::type(std::string_view bytes) {
    if (master_ >= 0 && ::write(master_, bytes.data(), bytes.size()) < 0) closeQuietly(master_);
}

void Session::resize(int rows, int columns) {
    if (master_ < 0) return;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

int Session::waitForExit(double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0 && status_ < 0) {
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
            // A program ended by a signal gets 128 plus its number, as in a shell: SIGKILL, 9,
            // gives 137.
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            break;
        }
        if (Clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            status_ = -2;
            return -1;
        }
        // Reading goes on during the wait, since a program blocked on a full pipe would never
        // reach its exit.
        if (!readSome(20)) ::usleep(1000);
    }
    // The program may have written just before it ended, so what is still buffered is collected
    // before the status is returned.
    while (readSome(0)) {
    }
    return status_;
}

}  // namespace ptytest
