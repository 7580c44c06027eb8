// The terminal host: the model drawn with ncurses (wide characters), keys mapped to PC keys.
#include "console/hosts/terminal/terminal.h"

#include "console/console.h"
#include "console/cp437.h"
#include "console/host.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#define NCURSES_WIDECHAR 1
#include <ncurses.h>
#include <term.h>

namespace console {
namespace {

constexpr int kWaitMilliseconds = 55;  // about one clock tick
constexpr auto kFrameInterval = std::chrono::microseconds(1000000 / 60);
// A loop that polls without waiting asks the terminal at most this often; a key is never later
// than that.
constexpr auto kPollInterval = std::chrono::milliseconds(1);
constexpr const char* kNeedsTerminal = "needs a terminal of at least 80 x 25";

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown, white) as curses colours.
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

struct Shown {
    wchar_t character = 0;
    std::uint8_t attribute = 0;
};

struct Terminal {
    SCREEN* screen = nullptr;
    int input = -1, output = -1;  // descriptors of the terminal
    bool active = false;
    // The terminal had input when waitBriefly last looked, and nothing has read it since: a
    // program that leaves keys unread (START during its logo) waits a whole tick instead of
    // finding the same input again at once.
    bool inputSeen = false;
    bool monochrome = false;
    bool sixteenColours = false;  // bright colours of their own, else bright = bold
    bool tooSmall = false;
    bool redrawAll = true;
    std::deque<unsigned char> keys;
    std::array<Shown, kRows * kColumns> shown{};
    std::uint64_t shownVersion = ~std::uint64_t{0};
    std::chrono::steady_clock::time_point lastPresent{};
    std::chrono::steady_clock::time_point lastPoll{};
    std::terminate_handler previousTerminate = nullptr;
};

Terminal term;

void restoreTerminal() {
    if (!term.active) return;
    term.active = false;
    endwin();
}

extern "C" void onSignal(int signal) {
    restoreTerminal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void onTerminate() {
    restoreTerminal();
    if (term.previousTerminate) term.previousTerminate();
    std::abort();
}

void installHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    std::terminate_handler previous = std::set_terminate(onTerminate);
    if (previous != onTerminate) term.previousTerminate = previous;
}

// Wide characters need a UTF-8 character set; the numbers' formatting stays in the C locale.
void chooseCharacterSet() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Pair 0 is black on black (assume_default_colors), so 8 x 8 pairs fit the 64 of an 8-colour
// terminal.
short pairOf(int foreground, int background) {
    if (term.sixteenColours) return static_cast<short>(background * 16 + foreground);
    return static_cast<short>(background * 8 + (foreground & 7));
}

void setUpColours() {
    bool noColour = std::getenv("NO_COLOR") && *std::getenv("NO_COLOR");
    if (term.monochrome || noColour || !has_colors()) {
        term.monochrome = true;
        return;
    }
    start_color();
    if (COLOR_PAIRS < 8 * 8) {
        term.monochrome = true;
        return;
    }
    term.sixteenColours = COLORS >= 16 && COLOR_PAIRS >= 8 * 16;
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (int background = 0; background < 8; ++background) {
        for (int foreground = background == 0 ? 1 : 0; foreground < (term.sixteenColours ? 16 : 8);
             ++foreground) {
            short colour = kCursesColour[foreground & 7];
            if (foreground >= 8) colour = static_cast<short>(colour + 8);
            init_pair(pairOf(foreground, background), colour, kCursesColour[background]);
        }
    }
}

attr_t attributesOf(std::uint8_t attribute, short& pair) {
    int fg = foregroundOf(attribute), bg = backgroundOf(attribute);
    attr_t attributes = blinks(attribute) ? A_BLINK : A_NORMAL;
    if (term.monochrome) {
        // The monochrome adapter: light on dark, reverse where the background is lit.
        pair = 0;
        if (bg != 0 && fg == 0) attributes |= A_REVERSE;
        if (fg >= 8) attributes |= A_BOLD;
        return attributes;
    }
    pair = pairOf(fg, bg);
    if (fg >= 8 && !term.sixteenColours) attributes |= A_BOLD;
    return attributes;
}

// The braille character of the 8 x 8 pixels under a cell: each dot stands for a 4 x 2 block,
// lit when any of its pixels is set.
wchar_t brailleOf(const ScreenModel& model, int row, int column) {
    static constexpr std::array<std::array<int, 2>, 4> kDotBit = {
        {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}}};
    int bits = 0;
    int left = (column - 1) * 8, top = (row - 1) * 8;
    for (int dotRow = 0; dotRow < 4; ++dotRow)
        for (int dotColumn = 0; dotColumn < 2; ++dotColumn) {
            bool lit = false;
            for (int y = top + dotRow * 2; y < top + dotRow * 2 + 2 && !lit; ++y)
                for (int x = left + dotColumn * 4; x < left + dotColumn * 4 + 4 && !lit; ++x)
                    lit = model.pixel(x, y);
            if (lit) bits |= kDotBit[dotRow][dotColumn];
        }
    return bits == 0 ? L' ' : static_cast<wchar_t>(0x2800 + bits);
}

Shown cellToShow(const ScreenModel& model, int row, int column) {
    const Cell& cell = model.at(row, column);
    if (model.mode != 2)
        return {static_cast<wchar_t>(cp437ToUnicode(cell.character)), cell.attribute};
    // The page is two-colour, its text in white. A written cell replaced its pixels, as on the PC,
    // so it shows no dots, a blank included.
    if (!model.textOnPage[(row - 1) * kColumns + (column - 1)])
        return {brailleOf(model, row, column), 0x07};
    if (cell.character == 0 || cell.character == 255) return {L' ', 0x07};
    return {static_cast<wchar_t>(cp437ToUnicode(cell.character)), 0x07};
}

void drawCell(int row, int column, const Shown& shown) {
    short pair = 0;
    attr_t attributes = attributesOf(shown.attribute, pair);
    // Black on black is nothing to see on the monochrome adapter either.
    bool hidden = term.monochrome && (shown.attribute & 0x77) == 0;
    wchar_t text[2] = {hidden ? L' ' : shown.character, 0};
    cchar_t cell;
    setcchar(&cell, text, attributes, pair, nullptr);
    mvadd_wch(row - 1, column - 1, &cell);
}

void checkSize() {
    bool small = LINES < kRows || COLS < kColumns;
    if (small != term.tooSmall || small) term.redrawAll = true;
    term.tooSmall = small;
}

// The terminal's size as the kernel has it, taken over when it changed; keys stay unread.
void noticeResize() {
    winsize size{};
    if (::ioctl(term.output, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return;
    if (size.ws_row != LINES || size.ws_col != COLS) resize_term(size.ws_row, size.ws_col);
    checkSize();
}

void showEnlargeRequest() {
    erase();
    if (!term.monochrome) attr_set(A_NORMAL, pairOf(7, 0), nullptr);
    std::string request = "Please enlarge the terminal to 80 x 25 (it is " + std::to_string(COLS) +
                          " x " + std::to_string(LINES) + ")";
    mvaddnstr(0, 0, request.c_str(), COLS);
    refresh();
}

void queueKey(int code, bool isKeyCode) {
    auto extended = [](char scan) {
        term.keys.push_back(0);
        term.keys.push_back(static_cast<unsigned char>(scan));
    };
    if (isKeyCode) {
        switch (code) {
        case KEY_UP: extended('H'); return;
        case KEY_DOWN: extended('P'); return;
        case KEY_LEFT: extended('K'); return;
        case KEY_RIGHT: extended('M'); return;
        case KEY_HOME:
        case KEY_A1: extended('G'); return;
        case KEY_A3: extended('I'); return;
        case KEY_B2: extended('L'); return;
        case KEY_C1: extended('O'); return;
        case KEY_C3: extended('Q'); return;
        case KEY_END: extended('O'); return;
        case KEY_PPAGE: extended('I'); return;
        case KEY_NPAGE: extended('Q'); return;
        case KEY_IC: extended('R'); return;
        case KEY_DC: extended('S'); return;
        case KEY_BTAB: extended('\x0F'); return;
        case KEY_BACKSPACE: term.keys.push_back(8); return;
        case KEY_ENTER: term.keys.push_back(13); return;
        case KEY_RESIZE: checkSize(); return;
        default:
            if (code >= KEY_F(1) && code <= KEY_F(10))
                extended(static_cast<char>(';' + code - KEY_F(1)));
            return;
        }
    }
    if (code == 0) {
        // Ctrl-@: the PC's extended key 0, 3. A lone 0 would take the next key as its scan code.
        extended('\x03');
    } else if (code == '\n' || code == '\r') {
        term.keys.push_back(13);
    } else if (code == 127) {
        term.keys.push_back(8);
    } else if (code < 0x80) {
        term.keys.push_back(static_cast<unsigned char>(code));
    } else {
        int pc = unicodeToCp437(static_cast<char32_t>(code));
        if (pc > 0) term.keys.push_back(static_cast<unsigned char>(pc));
    }
}

// Reads what the terminal has; with `wait` true blocks up to one clock tick for it.
void readTerminal(bool wait) {
    if (!term.active) return;
    term.inputSeen = false;
    if (wait) timeout(kWaitMilliseconds);
    for (;;) {
        wint_t code = 0;
        int kind = get_wch(&code);
        if (wait) {
            timeout(0);
            wait = false;
        }
        if (kind == ERR) return;
        queueKey(static_cast<int>(code), kind == KEY_CODE_YES);
    }
}

// Blocks until a key or a new size arrives; the program ends when the terminal is gone.
void waitForKeyOrResize() {
    timeout(-1);
    wint_t code = 0;
    errno = 0;
    int kind = get_wch(&code);
    timeout(0);
    if (kind != ERR) {
        queueKey(static_cast<int>(code), kind == KEY_CODE_YES);
        readTerminal(false);
    } else if (errno != EINTR) {
        restoreTerminal();
        std::fputs("The terminal has gone.\n", stderr);
        std::exit(EXIT_FAILURE);
    }
}

// The screen can be shown only on a terminal: both ends one, and TERM naming its kind (startOn
// checks that curses knows the kind and that it can place the cursor). Otherwise the program
// would draw into a file or into nothing, and wait for keys that never come.
void requireTerminal(std::FILE* output, std::FILE* input) {
    if (!::isatty(fileno(input)))
        throw std::runtime_error(std::string(kNeedsTerminal) +
                                 " (standard input is not a terminal)");
    if (!::isatty(fileno(output)))
        throw std::runtime_error(std::string(kNeedsTerminal) +
                                 " (standard output is not a terminal)");
    const char* kind = std::getenv("TERM");
    if (!kind || !*kind)
        throw std::runtime_error(std::string(kNeedsTerminal) + " (TERM is not set)");
}

void startOn(SCREEN* screen, bool monochromeRequested) {
    std::string named = std::string("TERM=") + std::getenv("TERM");
    if (!screen)
        throw std::runtime_error(std::string(kNeedsTerminal) + " (" + named +
                                 " is not a terminal known here)");
    char* addressing = tigetstr("cup");
    if (addressing == nullptr || addressing == reinterpret_cast<char*>(-1)) {
        endwin();
        delscreen(screen);
        throw std::runtime_error(std::string(kNeedsTerminal) + " (" + named +
                                 " cannot place the cursor)");
    }
    term.screen = screen;
    term.active = true;
    term.monochrome = monochromeRequested;
    term.redrawAll = true;
    term.shownVersion = ~std::uint64_t{0};
    set_escdelay(25);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    timeout(0);
    // Keys left waiting must not hold up drawing.
    typeahead(-1);
    curs_set(0);
    setUpColours();
    installHandlers();
    checkSize();
}

}  // namespace

wchar_t terminal::shownCharacter(const ScreenModel& model, int row, int column) {
    return cellToShow(model, row, column).character;
}

void terminal::beginOn(std::FILE* output, std::FILE* input, bool monochromeRequested) {
    if (term.active) return;
    requireTerminal(output, input);
    chooseCharacterSet();
    term.input = fileno(input);
    term.output = fileno(output);
    startOn(newterm(nullptr, output, input), monochromeRequested);
}

void host::begin(bool monochromeRequested) {
    terminal::beginOn(stdout, stdin, monochromeRequested);
}

void host::end() { restoreTerminal(); }

void host::present(CurrentModel currentModel, bool force) {
    if (!term.active) return;
    auto now = std::chrono::steady_clock::now();
    if (!force && now - term.lastPresent < kFrameInterval) return;
    noticeResize();
    while (term.tooSmall) {
        // The program goes on once the terminal is large enough.
        showEnlargeRequest();
        waitForKeyOrResize();
        noticeResize();
    }
    const ScreenModel& model = currentModel();
    if (model.version == term.shownVersion && !term.redrawAll) return;
    term.lastPresent = now;
    if (term.redrawAll) {
        clearok(stdscr, TRUE);
        erase();
    }
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            Shown wanted = cellToShow(model, row, column);
            Shown& current = term.shown[(row - 1) * kColumns + (column - 1)];
            if (!term.redrawAll && wanted.character == current.character &&
                wanted.attribute == current.attribute)
                continue;
            current = wanted;
            drawCell(row, column, wanted);
        }
    }
    term.redrawAll = false;
    term.shownVersion = model.version;
    refresh();
}

std::optional<unsigned char> host::pollKey() {
    if (term.keys.empty()) {
        auto now = std::chrono::steady_clock::now();
        if (!term.inputSeen && now - term.lastPoll < kPollInterval) return std::nullopt;
        term.lastPoll = now;
        readTerminal(false);
    }
    if (term.keys.empty()) return std::nullopt;
    unsigned char key = term.keys.front();
    term.keys.pop_front();
    return key;
}

void host::discardTypedAhead() {
    readTerminal(false);
    term.keys.clear();
}

// Waits for the terminal to have input without reading it: what a program does not read stays
// on the terminal for the program that comes next.
void host::waitBriefly() {
    if (!term.keys.empty()) return;
    if (term.inputSeen || !term.active) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMilliseconds));
        return;
    }
    pollfd input{term.input, POLLIN, 0};
    if (::poll(&input, 1, kWaitMilliseconds) > 0) term.inputSeen = true;
}

void host::waitFor(double seconds) {
    if (!term.active || !term.keys.empty() || seconds <= 0) return;
    readTerminal(false);
    if (!term.keys.empty()) return;
    // Curses waits in whole milliseconds; ppoll on the terminal waits as long as asked.
    const double whole = std::floor(seconds);
    const timespec wait{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
    pollfd input{term.input, POLLIN, 0};
    if (::ppoll(&input, 1, &wait, nullptr) > 0) readTerminal(false);
}

double host::secondsSinceMidnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

bool host::monochrome() { return term.monochrome; }

bool host::graphicsAvailable() { return true; }

}  // namespace console
