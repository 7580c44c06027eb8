// Stands in for center after START: reads the first key on its terminal, as center would, and
// writes it into the file "first-key" of the working folder (empty when none came in time).
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <cstdio>

int main() {
    termios settings{};
    if (tcgetattr(0, &settings) == 0) {
        settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        tcsetattr(0, TCSANOW, &settings);
    }
    pollfd input{0, POLLIN, 0};
    char key = 0;
    bool read = ::poll(&input, 1, 5000) > 0 && ::read(0, &key, 1) == 1;
    std::FILE* out = std::fopen("first-key", "w");
    if (!out) return 1;
    if (read) std::fputc(key, out);
    std::fclose(out);
    return 0;
}
