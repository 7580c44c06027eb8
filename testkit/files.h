// Whole files for tests: write a fixture, read back what a program wrote, run a shell line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

using Bytes = std::vector<std::uint8_t>;

// Writes the file whole (replacing it); throws when it can't.
void writeFile(const std::filesystem::path& path, std::string_view text);
void writeFile(const std::filesystem::path& path, const Bytes& bytes);
// Writes a shell script the owner may run.
void writeScript(const std::filesystem::path& path, const std::string& body);

// The file's bytes; empty when it can't be read.
std::string fileText(const std::filesystem::path& path);
Bytes fileBytes(const std::filesystem::path& path);
// The file's lines as a PC program writes them, each ended by CR LF (the last one may lack it).
std::vector<std::string> fileLines(const std::filesystem::path& path);
// The names in a folder, sorted.
std::vector<std::string> filesIn(const std::filesystem::path& folder);

// The index of the first byte where two byte strings differ, or -1 when they are equal.
long firstDifference(const Bytes& a, const Bytes& b);

// text quoted for the shell.
std::string shellQuoted(const std::string& text);
// Runs a shell command line in folder dir; the exit status, or -1 when it didn't exit.
int runInFolder(const std::string& dir, const std::string& command);
// True when the shell finds the program.
bool haveTool(const std::string& name);

}  // namespace testkit
