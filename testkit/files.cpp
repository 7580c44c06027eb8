/*
 * Moves whole files between disk and memory in binary mode, so CR LF pairs arrive unchanged, and
 * hands shell lines to std::system. The byte and line forms are built on the text forms: fileBytes
 * and fileLines both start from fileText, so an unreadable file gives them nothing rather than an
 * exception.
 */
#include "testkit/files.h"

#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testkit {

void writeFile(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void writeScript(const std::filesystem::path& path, const std::string& body) {
    writeFile(path, "#!/bin/sh\n" + body);
    // Replaces the whole mode, so group and others lose their access too.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes fileBytes(const std::filesystem::path& path) {
    const std::string text = fileText(path);
    return Bytes(text.begin(), text.end());
}

std::vector<std::string> fileLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    const std::string text = fileText(path);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        // Without a further CR LF, end is the text's size and this step passes it, ending the
        // loop. "a\r\nb\r\n" gives "a" and "b", with no empty line after the last CR LF; a lone LF
        // stays inside its line.
        at = end + 2;
    }
    return lines;
}

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The directory iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

long firstDifference(const Bytes& a, const Bytes& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return static_cast<long>(i);
    }
    // When one is the start of the other, they differ where the shorter ends: 3 for lengths 3 and
    // 5.
    return a.size() == b.size() ? -1 : static_cast<long>(n);
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    // A quote can't stand inside single quotes, so it closes them, adds an escaped quote and
    // reopens them: a'b becomes 'a'\''b'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int runInFolder(const std::string& dir, const std::string& command) {
    const int raw = std::system(("cd " + shellQuoted(dir) + " && " + command).c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool haveTool(const std::string& name) {
    return std::system(("command -v " + shellQuoted(name) + " > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace testkit
