// Prints its arguments one per line, for the tests of runCommand. "--lines N" prints N numbered
// lines instead; "--stderr TEXT" writes TEXT to standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lines") == 0 && i + 1 < argc) {
            int count = std::atoi(argv[++i]);
            for (int line = 1; line <= count; ++line) std::printf("line %d\r\n", line);
        } else if (std::strcmp(argv[i], "--stderr") == 0 && i + 1 < argc) {
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", argv[++i]);
        } else {
            std::printf("%s\n", argv[i]);
        }
    }
    return 3;
}
