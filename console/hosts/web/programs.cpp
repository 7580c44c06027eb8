// Programs starting programs in the page: each program of the suite is a script of its own that
// the page starts in a worker. runProgram hands the screen and the worker's place over to the
// next program; runCommand blocks until the page says the child's worker has ended, its files
// and what it printed handed over first.
#include "console/console.h"
#include "console/detail.h"
#include "console/host.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

extern "C" {
// The worker's side (library.js, worker.js).
int web_has_program(const char* name);
[[noreturn]] void web_run_program(const char* name, const std::uint8_t* screen, int length);
// The command's words as a JSON array; returns the child's exit status (-1 when its worker could
// not be started) once it has ended, with what it printed kept for web_take_command_output.
int web_run_command(const char* words);
int web_command_output_length();
void web_take_command_output(char* into);
}

namespace console {
namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            quoted += "\\u00";
            quoted += kHex[c >> 4];
            quoted += kHex[c & 15];
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

std::string jsonArray(const std::vector<std::string>& words) {
    std::string array = "[";
    for (const std::string& word : words) array += (array.size() > 1 ? "," : "") + jsonString(word);
    return array + "]";
}

}  // namespace

std::string findProgram(const std::string& name) {
    std::string program = lowerCase(name);
    if (program.size() > 4 && program.ends_with(".exe")) program.resize(program.size() - 4);
    return web_has_program(program.c_str()) ? program : "";
}

void runProgram(const std::string& name) {
    std::string program = findProgram(name);
    if (program.empty())
        throw Failure(FailureKind::ProgramStart, "Program not found (" + name + ")");
    closeAll();
    std::vector<std::uint8_t> bytes = detail::screenToBytes(screen());
    web_run_program(program.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

std::string runCommand(const std::string& commandLine) {
    std::vector<std::string> words = detail::splitWords(commandLine);
    if (words.empty() || detail::runBuiltInCommand(words)) return "";
    std::string program = findProgram(words[0]);
    if (program.empty())
        throw Failure(FailureKind::ProgramStart, "Bad command or file name (" + words[0] + ")");
    host::present(screen, true);
    words[0] = program;
    if (web_run_command(jsonArray(words).c_str()) < 0)
        throw Failure(FailureKind::ProgramStart, "Command cannot be started (" + words[0] + ")");
    std::string printed(static_cast<std::size_t>(web_command_output_length()), '\0');
    web_take_command_output(printed.data());
    detail::writeConsoleOutput(printed);
    host::present(screen, true);
    printed.resize(std::min(printed.size(), kCommandOutputKept));
    return printed;
}

}  // namespace console
