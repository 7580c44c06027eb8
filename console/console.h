// The PC as the full-screen programs see it: a 25 x 80 text screen of code page 437 cells, a
// 640 x 200 two-colour graphics page, a keyboard polled without waiting, sequential text files,
// a clock, a random source, and the starting of other programs.
//
// There is one console per process. Its state is a plain model in memory (screen_model.h); a host,
// chosen by linking (the terminal host for programs, the headless host for tests), shows the model
// and supplies keys, time and the adapter kind.
#pragma once

#include "console/screen_model.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace console {

// ---------------------------------------------------------------------------------------------
// Failures
// ---------------------------------------------------------------------------------------------

enum class FailureKind {
    FileNotFound,   // a missing file opened for input
    FileIo,         // a file that cannot be created, written (full disk) or closed
    ReadPastEnd,    // a value asked for at the end of a file
    BadValue,       // a value that cannot be read as a number
    BadFileNumber,  // a file number not open, or opened twice
    Graphics,       // the graphics page cannot be shown, or a screen value out of range
    Arithmetic,     // an overflow or a division by zero
    ProgramStart,   // a program or command that cannot be started
};

// The one exception type every console service throws. The program's top loop catches it and
// runs the handler armed last with onError.
struct Failure : std::runtime_error {
    FailureKind kind;
    Failure(FailureKind k, const std::string& what) : std::runtime_error(what), kind(k) {}
};

// Arms a failure handler: the value names one of the program's own handlers (0 = none armed).
// The console only keeps it; the program's top loop reads it back with armedHandler().
void onError(int handler);
int armedHandler();

// ---------------------------------------------------------------------------------------------
// Start and end of a full-screen program
// ---------------------------------------------------------------------------------------------

// An option of one program beyond --help, --version and --mono: "--name VALUE" or "--name=VALUE".
struct ProgramOption {
    std::string name;   // e.g. "--pace"
    std::string value;  // the value's name in --help, e.g. "N"
    std::string help;   // one line for --help
    // Takes the value given; false when it is no value of this option.
    std::function<bool(const std::string& value)> take;
    std::string allowed = {};  // the values it takes, named when it refuses one: "1 to 9"
};

struct ProgramInfo {
    std::string name;     // as shown by --help and --version, e.g. "ORVALE2"
    std::string version;  // e.g. "2.0"
    std::string summary;  // one line for --help
    std::vector<ProgramOption> options = {};
};

// Parses --help, --version, --mono and the program's own options (a missing or refused value ends
// the program with status 2), starts the host and loads the screen a previous program of
// the suite left (runProgram). Returns false when the program has nothing more to do (--help,
// --version, an unknown option: the text is already on standard output or error); exitStatus
// then holds the status to end with. Arguments that are not options are returned in `rest`.
bool start(int argc, char** argv, const ProgramInfo& info, int& exitStatus,
           std::vector<std::string>* rest = nullptr);

// Ends the host (the terminal is restored). Safe to call more than once; also run at exit.
void finish();

// ---------------------------------------------------------------------------------------------
// Screen
// ---------------------------------------------------------------------------------------------

enum class Ending { None, LineEnd, Tab };

// Fills the screen (in mode 2 also the page) with blanks in the current background; cursor (1, 1).
void clearScreen();
// Moves the cursor to (row, column), rows 1-25, columns 1-80; the pending wrap is cancelled.
// A position off the screen throws Failure(Graphics), as does a colour out of range.
void locate(int row, int column);
// Moves the cursor to the row, keeping its column.
void locate(int row);
// Sets the colours; a value of -1 keeps that part. Foreground 16-31 means 0-15 blinking.
void setColour(int foreground, int background = -1, int border = -1);
// Writes code page 437 text at the cursor in the current colours, then applies the ending. Every
// byte is a character (codes below 32 show their glyphs). After column 80 the next character
// starts the next row; on row 25 it starts row 25 again: the screen never scrolls. A tab ending
// writes blanks up to the next print zone (columns 1, 15, 29, 43, 57, 71), past 71 a line end.
void printText(std::string_view text, Ending ending = Ending::None);
// locate(row, column) and printText(text) with no ending.
void printAt(int row, int column, std::string_view text);
// Writes a number in the display form.
void printNumber(float value, Ending ending = Ending::None);
void printNumber(long long value, Ending ending = Ending::None);
// Writes a number through a numeric field format such as "+#.####".
void printUsing(std::string_view format, float value, Ending ending = Ending::None);
// 0 = the text screen, 2 = the 640 x 200 graphics page; switching clears the screen (and the
// page), setting the mode in effect changes nothing. Throws Failure(Graphics) when the host has
// no graphics page.
void setScreenMode(int mode);

// Graphics page (mode 2). Coordinates are rounded to the nearest pixel (halves to even);
// points off the page are not drawn.
void plot(float x, float y);
void line(float x1, float y1, float x2, float y2, int colour = 1);
// Moves such as "R639 D199 L639 U199" from the last point plotted, drawing in colour 1.
void drawPath(std::string_view commands);
// A circle as it looks on the PC's screen: x radius `radius`, y radius radius * 5/12 (the page's
// pixels are taller than wide). The centre becomes the last point.
void circle(float x, float y, float radius, int colour = 1);
// Fills the area holding (x, y) with the colour, up to pixels of the border colour.
void paint(float x, float y, int colour, int borderColour);

// The model, for the hosts and for tests; both do the drawing left for later first.
const ScreenModel& screen();
ScreenModel& mutableScreen();

// Drawing left for later, for a part of the screen that changes faster than anyone can look (the
// training run's status panel changes at every pattern step): `draw(context)` brings the model up
// to date, called once, when the model is next handed out, so only when a host shows it or a test
// reads it. The program calls drawWhatIsLeft before it draws anything else itself.
void drawLater(void (*draw)(void* context), void* context);
void drawWhatIsLeft();

// ---------------------------------------------------------------------------------------------
// Number forms (pure)
// ---------------------------------------------------------------------------------------------

// The display form: " 5 ", "-.25 ", " 1.234568E+12 ". Singles show at most 7 significant digits
// (rounded half up from the exact value); from 10,000,000 on and below 0.01 in exponent form.
std::string displayForm(float value);
std::string displayForm(long long value);
// The written form of the data files: "5", "-.25", ".5", "0".
std::string writtenForm(float value);
std::string writtenForm(long long value);
// A number through a numeric field format; see printUsing.
std::string formatUsing(std::string_view format, float value);

// ---------------------------------------------------------------------------------------------
// Keyboard and clock
// ---------------------------------------------------------------------------------------------

// Returns at once: "" when no key is waiting, else the key; an extended key gives two characters,
// the first of code 0. Never sleeps; shows the model at most about 60 times a second.
std::string readKey();
// For loops that only wait (for a key or for the clock): shows the model, then lets the host
// wait a little (terminal: blocks on input for up to one clock tick; headless: the virtual clock
// advances one tick). Call it between polls so a wait never keeps a processor busy.
void idle();
// For loops that wait for moments closer than a clock tick: shows the model (a wait of at least a
// frame shows it at once), then lets the host wait until a key may be waiting or `seconds` (at most
// one) have passed. Never keeps a processor busy.
void idleFor(double seconds);
// Discards keys typed ahead. (The headless host's script holds keys not typed yet: it keeps them.)
void flushKeys();
// Waits for a key and returns it.
std::string waitKey();

// Seconds since midnight in clock ticks of about 1/18.2 s.
float timer();
// Seconds since midnight as precisely as the host knows them, for waits shorter than a tick.
double preciseTimer();
// Real-to-integer rounding of the suite: to the nearest integer, halves to the even neighbour.
long long roundHalfEven(double value);

void seedRandom(float seed);
// A uniform value in [0, 1).
float random();

// The video bits of the equipment setting (the equipment byte AND 0x30): 0x20 for a colour
// 80 x 25 adapter, 0x30 for a monochrome one.
unsigned equipmentVideoBits();

// ---------------------------------------------------------------------------------------------
// Sequential text files (CR LF line ends), numbered 1 to 15
// ---------------------------------------------------------------------------------------------

enum class FileMode { Input, Output, Append };

using Value = std::variant<long long, float, std::string>;

// Opens a file relative to the current directory. Input of a missing file throws
// Failure(FileNotFound); a name missing under its exact case is found in another case when
// exactly one such file exists. Never waits: input of anything but a regular file, output to
// anything but a regular file (a symlink to one is written through) and appending to a FIFO throw
// Failure(FileIo). A file opened for output replaces the old one only when it is closed, whole:
// until then, after a failed write and when the program is killed, the old file stays as it was.
void open(const std::string& name, FileMode mode, int fileNumber);
void close(int fileNumber);
void closeAll();
// True when nothing but blanks and line ends is left to read. (A file open for writing is at end.)
bool endOfFile(int fileNumber);
// One line: the values in the written form separated by ",", strings in double quotes, CR LF.
// A file opened for appending gets each line at once, whole or not at all: a line that cannot be
// written whole (a full disk) throws Failure(FileIo) and leaves the file as it was before it.
void writeValues(int fileNumber, const std::vector<Value>& values);
// The next value of the file, read by the rules of inputValues: leading blanks and line ends are
// skipped; a number ends at a comma, a blank or a line end; a string ends at a comma or a line
// end, or is enclosed in double quotes; the separator after the value is consumed. An empty
// number item (nothing before its comma) reads as 0. The end of the file before a value, a number
// that cannot be read, or an item longer than 255 characters throws.
float inputSingle(int fileNumber);
long long inputInteger(int fileNumber);  // a number rounded half to even
std::string inputString(int fileNumber);

// ---------------------------------------------------------------------------------------------
// Other programs
// ---------------------------------------------------------------------------------------------

// Finds a program of the suite: `name` or `name.exe`, case ignored, in the current directory,
// then beside the running program. Returns "" when there is none.
std::string findProgram(const std::string& name);

// Saves the screen model, ends the host and starts the named program in place of this one; the
// next program starts on the saved screen. Throws Failure(ProgramStart) before anything is ended
// when the program cannot be found.
[[noreturn]] void runProgram(const std::string& name);

// Splits the command line into words (double quotes keep blanks in a word) and runs the first as a
// program found by findProgram with the rest as its arguments, with no shell in between, so no
// word is ever run as a command. "erase NAME..." (or "del") is built in: it deletes the named
// files, names matched as open() matches them; a missing file is passed over. Waits for the
// program to end; its standard input is empty, and what it writes to standard output and error
// is written into the screen model at the cursor as the PC's console shows it (line ends, wrap
// after column 80, the screen scrolls up past row 25). Its exit status is not reported; what it
// wrote is returned as well (its first kCommandOutputKept bytes), for a caller that tells the
// user why a command failed. Throws Failure(ProgramStart) when the program cannot be found or
// started.
inline constexpr std::size_t kCommandOutputKept = 4096;
std::string runCommand(const std::string& commandLine);

}  // namespace console
