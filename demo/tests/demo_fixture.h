// A fresh temporary folder and a fresh headless console for each test, with helpers to script keys
// and to read the data files the demonstration leaves.
#pragma once

#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "demo/screens/app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace demo::testing {

namespace headless = console::headless;

class DemoTest : public ::testing::Test {
public:
    void SetUp() override {
        home_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "orvale2-test-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        std::filesystem::current_path(folder_);
        headless::reset();
        headless::setIdleLimit(5.0);
    }
    void TearDown() override {
        console::closeAll();
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(folder_);
    }

    // Keys for the screens that wait, in order.
    static void type(const std::string& keys) { headless::pushKeys(keys); }
    // A key that the training run reads after this many pattern steps from when it comes up.
    static void keyAfterSteps(const std::string& key, long steps) { headless::pushKeys(key, 0.0, steps - 1); }

    // Runs the program until it ends (true) or its script runs out (false).
    static bool runProgram() {
        try {
            runDemonstration();
            return true;
        } catch (const headless::ScriptEnded&) {
            return false;
        }
    }

    static std::string fileText(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::vector<std::string> fileLines(const std::string& name) {
        std::vector<std::string> lines;
        const std::string text = fileText(name);
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
    static bool exists(const std::string& name) { return std::filesystem::exists(name); }

    // Code page 437 text of the model.
    static std::string cells(int row, int column, int length) {
        std::string text;
        for (int c = column; c < column + length; ++c)
            text += static_cast<char>(console::screen().at(row, c).character);
        return text;
    }
    static int code(int row, int column) { return console::screen().at(row, column).character; }
    static int foreground(int row, int column) {
        const auto attribute = console::screen().at(row, column).attribute;
        return console::foregroundOf(attribute) + (console::blinks(attribute) ? 16 : 0);
    }
    static int background(int row, int column) {
        return console::backgroundOf(console::screen().at(row, column).attribute);
    }
    static bool mainMenuShown() { return cells(7, 26, 31) == "MAIN MENU - PRESS INDICATED KEY"; }

private:
    std::filesystem::path home_;
    std::filesystem::path folder_;
};

}  // namespace demo::testing
