// What the console's own parts and hosts share beyond the public contracts. Not for programs.
#pragma once

#include "console/screen_model.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console::detail {

// The PC text attribute of a foreground 0-31 (16-31 blink) and a background 0-7.
std::uint8_t attributeOf(int foreground, int background);

// Writes bytes at the cursor as the PC's console shows a program's output: CR and LF (alone or as
// CR LF) end lines, text wraps after column 80, and the text screen scrolls up past row 25.
void writeConsoleOutput(std::string_view bytes);

// The words of a command line: separated by blanks; double quotes hold blanks inside a word and
// are removed.
std::vector<std::string> splitWords(const std::string& commandLine);
// Runs a command the console builds in ("erase NAME..." or "del NAME...", which deletes the named
// files, a missing one passed over); false when words (never empty) name none.
bool runBuiltInCommand(const std::vector<std::string>& words);

// The model as bytes, and back; fromBytes returns false (model untouched) on anything malformed.
std::vector<std::uint8_t> screenToBytes(const ScreenModel& model);
bool screenFromBytes(const std::vector<std::uint8_t>& bytes, ScreenModel& model);

// The environment variable holding the number of the open file (of memory) in which runProgram
// leaves the screen for the next program, and that file's name.
inline constexpr const char* kScreenVariable = "ORVALE_SCREEN";
inline constexpr const char* kScreenFileName = "orvale-screen";

// Whether --mono was given, for restarting the host when a program cannot be started after all.
bool& monochromeRequested();

// Returns each part of the console to its state at program start.
void resetScreen();
void resetFiles();
void resetServices();

}  // namespace console::detail
