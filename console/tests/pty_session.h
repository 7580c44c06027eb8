// A program run as a person runs it: on a pseudo terminal of a chosen size, in a folder of the
// test's choosing, its standard error kept apart. For tests of the built programs.
#pragma once

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

namespace ptytest {

struct Launch {
    std::string program;                 // path of the program
    std::vector<std::string> arguments;  // after argv[0]
    std::string folder = ".";            // its working folder
    int rows = 25, columns = 80;
    std::vector<std::string> environment = {"TERM=xterm"};  // NAME=value set, or NAME alone unset
    bool inputFromNothing = false;  // standard input is /dev/null, not the terminal
    bool outputToPipe = false;      // standard output is a pipe, not the terminal
};

// The program's run; the destructor kills it when it is still running.
class Session {
public:
    explicit Session(const Launch& launch);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Everything the program wrote to the terminal (and to the output pipe) so far.
    const std::string& output() const { return output_; }
    // What it wrote to standard error so far.
    const std::string& error() const { return error_; }

    // Reads what comes until `text` has appeared in the output; false when the program ends or
    // `seconds` pass first.
    bool waitFor(std::string_view text, double seconds);
    // Bytes typed on the terminal.
    void type(std::string_view bytes);
    // The terminal takes a new size (the program gets SIGWINCH).
    void resize(int rows, int columns);
    // Its exit status once it has ended, or -1 when `seconds` pass first (it is then killed).
    int waitForExit(double seconds);

private:
    bool readSome(int milliseconds);
    pid_t pid_ = -1;
    int master_ = -1, outputPipe_ = -1, errorPipe_ = -1;
    int status_ = -1;
    std::string output_, error_;
};

}  // namespace ptytest
