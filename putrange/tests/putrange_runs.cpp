#include "putrange/tests/putrange_runs.h"

#include <cctype>

namespace rwtest {

const char* putrangeProgram() { return PUTRANGE_BINARY; }

int runPutrangeIn(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& input) {
    writeFile(dir + "/stdin.txt", input);
    // A program that hangs (on a FIFO, say) is ended and fails its test instead of holding the
    // suite.
    std::string command = "timeout 60 " + shellQuoted(PUTRANGE_BINARY);
    for (const std::string& arg : args) command += " " + shellQuoted(arg);
    return runInFolder(dir, command + " < stdin.txt > stdout.txt 2> stderr.txt");
}

std::string caseName(const char* what) {
    std::string name;
    for (const char* c = what; *c != 0; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

}  // namespace rwtest
