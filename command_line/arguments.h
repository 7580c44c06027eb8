// The command lines of create, train and use: words, "--name VALUE" (or "--name=VALUE") options
// and "--name" switches, read in one pass; and the numbers their options take.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace command_line {

struct Arguments {
    std::vector<std::string> words;             // the arguments that are no options, in order
    std::map<std::string, std::string> values;  // option name ("--target") -> its value
    std::set<std::string> switches;             // the switches given ("--overwrite")
    bool help = false;
    bool version = false;
    std::string problem;  // "" when every argument was understood, else why not
};

// Reads the arguments (without the program's name): options named in valueOptions take a value,
// those in switchOptions none; "--" ends the options. An unknown option, a missing value or an
// option given twice is a problem.
Arguments readArguments(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& valueOptions,
                        const std::vector<std::string>& switchOptions);

// Prints the usage for --help, or "PROGRAM VERSION" for --version, on out and returns the status 0
// to end with; nullopt when neither was given.
std::optional<int> answerHelpOrVersion(const Arguments& arguments, std::string_view usage,
                                       std::string_view nameAndVersion, std::ostream& out);

// The status a program ends with after writing its report on out: `status`, or 1 after the message
// "PROGRAM: standard output cannot be written." when out has failed (a full disk, a closed pipe).
int statusAfterReport(std::ostream& out, std::ostream& err, std::string_view program, int status);

// A whole number written in decimal digits between low and high, or nullopt (64 bits wide
// everywhere, where a long may have 32).
std::optional<std::int64_t> wholeNumberIn(std::string_view text, std::int64_t low,
                                          std::int64_t high);
// A decimal number (digits with at most one point) between low and high, or nullopt.
std::optional<double> decimalIn(std::string_view text, double low, double high);

// True when a program that is full-screen without arguments was given a command line: any
// argument but --mono.
bool isCommandLine(int argc, char** argv);

}  // namespace command_line
