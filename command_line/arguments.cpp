/*
 * Sorts a command line into words, values and switches in one pass, and turns option texts into
 * bounded numbers. Failures come back as data: readArguments stops at the first problem and leaves
 * its text in the result, and the number readers return nullopt. The caller therefore looks at
 * `problem` before it relies on the rest, which may be half filled.
 */
#include "command_line/arguments.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace command_line {
namespace {

bool named(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

Arguments readArguments(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& valueOptions,
                        const std::vector<std::string>& switchOptions) {
    Arguments read;
    bool optionsEnded = false;
    for (std::size_t k = 0; k < arguments.size() && read.problem.empty(); ++k) {
        const std::string& argument = arguments[k];
        // A lone "-" counts as a word, but "-5" is taken for an option unless it follows "--" or
        // an option that needs a value.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            read.words.push_back(argument);
            continue;
        }
        // Splits at the first "=", so "--target=a=b" gives the value "a=b"; without one, substr up
        // to npos keeps the whole argument as the name.
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help") {
            read.help = true;
        } else if (argument == "--version") {
            read.version = true;
        } else if (named(switchOptions, argument)) {
            read.switches.insert(argument);
        } else if (!named(valueOptions, name)) {
            read.problem = "unknown option " + argument;
        } else if (read.values.count(name) != 0) {
            read.problem = name + " is given twice";
        } else if (equals != std::string::npos) {
            read.values[name] = argument.substr(equals + 1);
        } else if (k + 1 < arguments.size()) {
            // Takes the next argument whatever it looks like, even "--help", and steps k past it.
            read.values[name] = arguments[++k];
        } else {
            read.problem = name + " needs a value";
        }
    }
    return read;
}

std::optional<int> answerHelpOrVersion(const Arguments& arguments, std::string_view usage,
                                       std::string_view nameAndVersion, std::ostream& out) {
    if (arguments.help)
        out << usage;
    else if (arguments.version)
        out << nameAndVersion << "\n";
    else
        return std::nullopt;
    return 0;
}

int statusAfterReport(std::ostream& out, std::ostream& err, std::string_view program, int status) {
    // Flushing first brings out a write error still hidden in the buffer.
    if (out.flush()) return status;
    err << program << ": standard output cannot be written.\n";
    return 1;
}

std::optional<std::int64_t> wholeNumberIn(std::string_view text, std::int64_t low,
                                          std::int64_t high) {
    // Eighteen digits stay below the 64-bit limit of about 9.2E+18, so from_chars cannot overflow;
    // signs and blanks are refused here.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != text.npos)
        return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::optional<double> decimalIn(std::string_view text, double low, double high) {
    const std::size_t point = text.find('.');
    if (text.empty() || text == "." || text.size() > 18 ||
        text.find_first_not_of("0123456789.") != text.npos ||
        (point != text.npos && text.find('.', point + 1) != text.npos))
        return std::nullopt;
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < low || value > high) return std::nullopt;
    return value;
}

bool isCommandLine(int argc, char** argv) {
    for (int k = 1; k < argc; ++k)
        if (std::string_view(argv[k]) != "--mono") return true;
    return false;
}

}  // namespace command_line
