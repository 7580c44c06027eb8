#include "putrange/putrange_run.h"

#include "console/file_names.h"
#include "filelib/destination.h"
#include "worksheet/merge.h"
#include "worksheet/new_worksheet.h"
#include "worksheet/range_data.h"
#include "worksheet/replacement_writer.h"
#include "worksheet/worksheet.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>

namespace putrange {

namespace {

constexpr std::size_t kCommandLineLimits[4] = {60, 16, 60, 60};
constexpr std::size_t kPromptLimits[4] = {61, 15, 61, 61};
constexpr const char* kPrompts[4] = {
    "Worksheet Filename[.W??]:   ",
    "Range Name:                 ",
    "Range File[.TVA]:           ",
    "Destination Filename[.W??]: ",
};
constexpr std::size_t kPromptLineLength = 80;

std::string& nameAt(PutrangeNames& names, int index) {
    switch (index) {
    case 0: return names.sourceName;
    case 1: return names.rangeName;
    case 2: return names.dataFileName;
    default: return names.destinationName;
    }
}

void printFormats(std::ostream& to) {
    to << "The allowed formats are:\n"
       << "PUTRANGE\n"
       << "PUTRANGE (source worksheet) (range name) (data file[.TVA]) (dest. worksheet)\n";
}

void printUsage(std::ostream& err) {
    err << "Invalid arguments.\n";
    printFormats(err);
}

void printHelp(std::ostream& out) {
    printFormats(out);
    out << "Writes the range-data file into the named range of the 1-2-3 or Symphony source\n"
        << "worksheet (.WKS, .WK1, .WRK or .WR1) and saves the result as the destination "
           "worksheet\n"
        << "(the source's extension added when it has no \".\"); the source is left as it is.\n"
        << "Without names, asks for the four. Switches, anywhere among the names:\n"
        << "  /N  refuse a destination that exists (the default)\n"
        << "  /O  replace a destination that exists\n"
        << "Exit status 0 when the destination has been written, 1 otherwise (it is then as it\n"
        << "was).\n";
}

// A word that begins with "/" is a switch, unless it is plainly an absolute path (another "/" or
// a "." in it), since this host's paths begin with "/" where the PC's begin with "\".
bool isSwitch(const std::string& word) {
    return !word.empty() && word[0] == '/' && word.find_first_of("/.", 1) == std::string::npos;
}

// Applies the letters after the "/" from left to right; false at the first bad letter, after
// its message (the letters before it have taken effect).
bool applySwitch(const std::string& word, bool& noOverwrite, std::ostream& err) {
    for (std::size_t i = 1; i < word.size(); ++i) {
        char letter = word[i];
        if (letter == 'n' || letter == 'N') {
            noOverwrite = true;
        } else if (letter == 'o' || letter == 'O') {
            noOverwrite = false;
        } else {
            err << "Error: '" << letter << "': invalid switch value.\n";
            return false;
        }
    }
    return true;
}

// The names and switches of the command line; false after the usage text.
bool namesFromCommandLine(const std::vector<std::string>& args, PutrangeNames& names,
                          std::ostream& err) {
    int count = 0;
    for (const std::string& arg : args) {
        bool good = true;
        if (isSwitch(arg)) {
            good = applySwitch(arg, names.noOverwrite, err);
        } else if (count == 4) {
            good = false;
        } else if (arg.size() > kCommandLineLimits[count]) {
            err << "Error: " << arg << ": argument too long\n";
            good = false;
        } else {
            nameAt(names, count++) = arg;
        }
        if (!good) break;
        if (&arg == &args.back() && count == 4) return true;
    }
    printUsage(err);
    return false;
}

// Splits a prompt line at blanks and tabs.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Reads one line of input keeping its first 80 characters (a CR before the LF is dropped); false
// when the input has ended before it.
bool readPromptLine(std::istream& in, std::string& line) {
    line.clear();
    bool any = false;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        any = true;
        if (c == '\r' && in.peek() == '\n') continue;
        if (c == '\n') return true;
        if (line.size() < kPromptLineLength) line.push_back(static_cast<char>(c));
    }
    return any;
}

// Asks for one name until a line holds exactly one value within limit; false when the input ends.
bool askForName(int index, std::istream& in, std::ostream& out, std::ostream& err,
                PutrangeNames& names) {
    for (;;) {
        out << kPrompts[index] << std::flush;
        std::string line;
        if (!readPromptLine(in, line)) return false;

        std::string value;
        bool refused = false;
        for (const std::string& word : wordsOf(line)) {
            if (isSwitch(word)) {
                refused = !applySwitch(word, names.noOverwrite, err);
            } else if (!value.empty() || word.size() > kPromptLimits[index]) {
                err << "Argument(s) invalid. Try again...\n";
                refused = true;
            } else {
                value = word;
            }
            if (refused) break;
        }
        if (refused || value.empty()) continue;
        nameAt(names, index) = value;
        return true;
    }
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool hasDotInFileName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return path.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

bool canOpenForReading(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The files of a run, closed whichever way it ends. The destination is written as a temporary
// file that replaces the destination only when the run succeeds.
struct RunFiles {
    worksheet::RangeDataFile data;
    worksheet::WorksheetReader source;
    worksheet::ByteWriter destination;
    filelib::Replacement destinationFile;
};

int failBeforeSource(RunFiles& files, std::ostream& out) {
    worksheet::closeRangeData(files.data);
    out << "\n";
    return 1;
}

int failAfterSource(RunFiles& files, std::ostream& out) {
    worksheet::closeRangeData(files.data);
    worksheet::closeWorksheet(files.source);
    worksheet::abandonReplacementWriter(files.destinationFile, files.destination);
    out << "\n";
    return 1;
}

// A write of the destination failed: its name and why, never the source's.
void reportDestinationWriteError(std::ostream& err, const std::string& destination, int error) {
    err << "Error: " << destination << ": cannot write. " << std::strerror(error) << ".\n";
}

// Begins the destination's replacement; false after the message when it can't be written.
bool beginDestination(RunFiles& files, const std::string& destination, bool noOverwrite,
                      std::ostream& err) {
    if (noOverwrite && canOpenForReading(destination)) {
        err << "Error: " << destination << ": already exists.\n";
        return false;
    }
    // Only a file that can't be read (its name seen, its contents not) can be found here.
    filelib::Outcome begun = worksheet::beginReplacementWriter(
        files.destinationFile, files.destination, destination, !noOverwrite);
    if (begun == filelib::Outcome::Exists) {
        err << "Error: " << destination << ": already exists.\n";
    } else if (begun != filelib::Outcome::Done) {
        // The old text, then why.
        err << "Error: " << destination << ": cannot create. ";
        if (begun == filelib::Outcome::NotAFile)
            err << "It is " << filelib::otherKindAt(destination) << ".\n";
        else
            err << std::strerror(errno) << ".\n";
    }
    return begun == filelib::Outcome::Done;
}

// Puts the merged destination under its name; false after the message when it can't be.
bool commitDestination(RunFiles& files, const std::string& destination, const PutrangeNames& names,
                       std::ostream& err) {
    filelib::Outcome committed = worksheet::commitReplacementWriter(
        files.destinationFile, files.destination, !names.noOverwrite);
    // Only a file that appeared under the destination's name during the run clashes here.
    if (committed == filelib::Outcome::Exists) {
        err << "Error: " << destination << ": already exists.\n";
    } else if (committed != filelib::Outcome::Done) {
        const int error = errno;
        reportDestinationWriteError(err, destination,
                                    files.destination.failed ? files.destination.error : error);
    }
    return committed == filelib::Outcome::Done;
}

// Opens the source, writing a new worksheet first when no file of its name exists in any case.
bool openSource(RunFiles& files, const PutrangeNames& names, worksheet::WorksheetKind kind,
                const worksheet::RangeDataSummary& summary, std::ostream& err) {
    std::string path;
    console::FileLookup lookup = console::locateFile(names.sourceName, path);
    bool opened = false;
    if (lookup == console::FileLookup::Found) {
        opened = worksheet::openWorksheet(files.source, path);
    } else if (lookup == console::FileLookup::Missing) {
        opened =
            worksheet::writeNewWorksheet(names.sourceName, kind, names.rangeName, summary, err) &&
            worksheet::openWorksheet(files.source, names.sourceName);
    }
    if (!opened) {
        err << "Error: " << names.sourceName
            << ": could not open; new worksheet creation failed.\n";
    }
    return opened;
}

void upperCaseRangeName(PutrangeNames& names) {
    for (char& c : names.rangeName) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

// The run once the data's summary is known: checks, new worksheet, merge of the data cells; the
// exit status. files.data is the range-data file the cells come from, or closed when they come
// from memory.
int writeRun(PutrangeNames& names, RunFiles& files, worksheet::RangeDataSummary& summary,
             const worksheet::DataCells& cells, std::ostream& out, std::ostream& err) {
    std::optional<worksheet::WorksheetKind> kind = worksheet::worksheetKindOf(names.sourceName);
    if (!kind) {
        err << "Error: " << names.sourceName << " has invalid extension.\n";
        return failBeforeSource(files, out);
    }
    std::string& destination = names.destinationName;
    if (!hasDotInFileName(destination)) destination += worksheet::extensionOf(names.sourceName);
    std::string sourcePath;
    bool sourceExists =
        console::locateFile(names.sourceName, sourcePath) == console::FileLookup::Found;
    // Another spelling of the source's own path would have the source truncated.
    if (equalIgnoringCase(destination, names.sourceName) ||
        (sourceExists && worksheet::sameFile(destination, sourcePath))) {
        err << "Error: source and destination have same name.\n";
        return failBeforeSource(files, out);
    }
    std::string dataPath;
    if (!files.data.name.empty() &&
        console::locateFile(files.data.name, dataPath) == console::FileLookup::Found &&
        worksheet::sameFile(destination, dataPath)) {
        err << "Error: range file and destination have same name.\n";
        return failBeforeSource(files, out);
    }

    if (!beginDestination(files, destination, names.noOverwrite, err)) {
        return failBeforeSource(files, out);
    }

    worksheet::RangeCorners range;
    worksheet::MergePlan plan;
    bool ready =
        openSource(files, names, *kind, summary, err) &&
        worksheet::checkFileKind(files.source, *kind, names.sourceName, err) &&
        worksheet::checkPassword(files.source, names.sourceName, err) &&
        worksheet::findRange(files.source, names.rangeName, names.sourceName, range, err) &&
        worksheet::checkCorner(range, *kind, names.rangeName, err) &&
        worksheet::checkFit(summary, range, err) &&
        worksheet::prepareMerge(summary, range, plan, err);
    // The destination is about the source's size: its cells replaced, a few perhaps added.
    if (ready) {
        filelib::reserveReplacementRoom(files.destinationFile, files.source.in.fileSize);
    }
    bool merged = ready &&
                  worksheet::mergeRange(files.source, *kind, cells, summary, plan,
                                        files.destination, names.sourceName, err) &&
                  commitDestination(files, destination, names, err);
    if (!merged) {
        if (files.destination.failed)
            reportDestinationWriteError(err, destination, files.destination.error);
        return failAfterSource(files, out);
    }
    worksheet::closeRangeData(files.data);
    worksheet::closeWorksheet(files.source);
    return 0;
}

}  // namespace

int rangeWriterRun(PutrangeNames names, std::ostream& out, std::ostream& err) {
    upperCaseRangeName(names);
    RunFiles files;
    worksheet::RangeDataSummary summary;
    if (!worksheet::checkRangeData(files.data, names.dataFileName, summary, err)) {
        return failBeforeSource(files, out);
    }
    return writeRun(names, files, summary, worksheet::dataCellsOf(files.data, err), out, err);
}

int rangeWriterRun(PutrangeNames names, worksheet::RangeDataSummary summary,
                   const worksheet::DataCells& cells, std::ostream& out, std::ostream& err) {
    upperCaseRangeName(names);
    RunFiles files;
    return writeRun(names, files, summary, cells, out, err);
}

int runPutrange(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err) {
    if (args.size() == 1 && args[0] == "--help") {
        printHelp(out);
        return 0;
    }
    out << "\nTavola! Putrange version " << kPutrangeVersion << "\n\n";
    PutrangeNames names;
    if (args.empty()) {
        for (int index = 0; index < 4; ++index) {
            if (!askForName(index, in, out, err, names)) {
                // The input ended before the four names: no way to go on.
                out << "\n" << std::flush;
                printUsage(err);
                return 1;
            }
        }
    } else if (!namesFromCommandLine(args, names, err)) {
        return 1;
    }
    return rangeWriterRun(names, out, err);
}

}  // namespace putrange
