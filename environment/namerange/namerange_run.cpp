/*
 * Lists a worksheet's named ranges, or sets and removes names by writing the whole worksheet anew.
 * runNamerange takes the command line through readCommand and editsOf before it looks for the
 * file, so a bad argument ends the run with no file opened. For a rewrite in place it locks the
 * worksheet, then reads it, and writeWorksheet asks that same lock whether the file changed before
 * committing the replacement. With --output no lock is taken and the result goes to a name that
 * must be free.
 */
#include "environment/namerange/namerange_run.h"

#include "command_line/reader_message.h"
#include "filelib/file_lock.h"
#include "filelib/replacement.h"
#include "worksheet/name_edits.h"
#include "worksheet/range_reading.h"
#include "worksheet/sheet_file.h"
#include "worksheet/sheet_rewrite.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <sstream>

namespace environment {
namespace {

using worksheet::WorksheetKind;

// Goes to out with status 0 for --help, but to err with status 1 when no worksheet is named.
const char kUsage[] =
    "Usage: namerange WORKSHEET [NAME=CORNERS ...] [--delete NAME ...] [--output FILE]\n"
    "With WORKSHEET alone, lists its named ranges as getrange does.\n"
    "NAME=CORNERS sets the range NAME to CORNERS (A1..C10, A1:C10 or one cell such as B7),\n"
    "adding it or replacing the one of that name; names after --delete are removed. Names have\n"
    "1 to 15 characters, no blanks, and are stored in upper case. WORKSHEET is rewritten in\n"
    "place in the form PUTRANGE accepts (an 8-byte RANGE right after BOF, for .WK1 and .WR1 a\n"
    "CPI right after it, every other record as it stands); what that changed is said on\n"
    "standard error. WORKSHEET is a 1-2-3 or Symphony worksheet (.WKS, .WK1, .WRK or .WR1).\n"
    "  --output FILE  write FILE (of WORKSHEET's kind, not there yet) and leave WORKSHEET as is\n"
    "  --help         show this help and exit\n"
    "  --version      show the name and version and exit\n"
    "Exit status 0 on success, 1 otherwise (every file is then as it was).\n";

// The arguments sorted but not yet parsed: editsOf turns settings and removals into edits. Without
// output the worksheet itself is the target, or is only listed when there are no edits either.
struct Command {
    std::string worksheet;
    std::optional<std::string> output;
    std::vector<std::string> settings;
    std::vector<std::string> removals;
};

// The command line read into command; the exit status when it ends the program (after --help,
// --version or a message), else nullopt.
std::optional<int> readCommand(const std::vector<std::string>& arguments, Command& command,
                               std::ostream& out, std::ostream& err) {
    // Counts only as the sole argument; next to others, --help falls through to the unknown
    // options below.
    if (arguments.size() == 1 && arguments[0] == "--help") {
        out << kUsage;
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        out << "namerange 1.0\n";
        return 0;
    }
    bool removing = false;
    std::optional<std::string> unknown;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The value is taken even when it starts with a dash. An --output that comes last or a
        // second time fails this test and is reported as an unknown option.
        if (argument == "--output" && i + 1 < arguments.size() && !command.output) {
            command.output = arguments[++i];
        } else if (argument == "--delete") {
            // Holds for the rest of the line: in "A.WK1 X=B7 --delete Y Z", X=B7 is a setting and
            // both Y and Z are removals.
            removing = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // The first unknown option is kept and reported after the loop, so the message can
            // name a worksheet that comes later on the line. A lone "-" is taken as a name.
            if (!unknown) unknown = argument;
        } else if (command.worksheet.empty()) {
            command.worksheet = argument;
        } else {
            (removing ? command.removals : command.settings).push_back(argument);
        }
    }
    if (unknown) {
        err << "namerange: " << (command.worksheet.empty() ? "" : command.worksheet + ": ")
            << "unknown option or option without its value '" << *unknown
            << "'\nTry 'namerange --help' for more information.\n";
        return 1;
    }
    if (command.worksheet.empty()) {
        err << kUsage;
        return 1;
    }
    return std::nullopt;
}

// The edits of the command, none named twice; nullopt after a message.
std::optional<std::vector<worksheet::NameEdit>> editsOf(const Command& command, WorksheetKind kind,
                                                        std::ostream& err) {
    std::vector<worksheet::NameEdit> edits;
    for (const std::string& setting : command.settings) {
        std::optional<worksheet::NameEdit> edit = worksheet::nameSetting(setting, kind, err);
        if (!edit) return std::nullopt;
        edits.push_back(std::move(*edit));
    }
    for (const std::string& removal : command.removals) {
        std::optional<worksheet::NameEdit> edit = worksheet::nameRemoval(removal, err);
        if (!edit) return std::nullopt;
        edits.push_back(std::move(*edit));
    }
    // Each edit is compared with those before it, settings and removals alike, so setting a name
    // and deleting it in one command is refused too.
    for (auto edit = edits.begin(); edit != edits.end(); ++edit) {
        if (std::any_of(edits.begin(), edit, [&](const worksheet::NameEdit& other) {
                return other.upperName == edit->upperName;
            })) {
            err << "namerange: the name " << edit->upperName << " is given twice\n";
            return std::nullopt;
        }
    }
    return edits;
}

// The messages of a bad argument, "namerange: " followed by the worksheet each.
std::string namingWorksheet(const std::string& messages, const std::string& worksheet) {
    // With worksheet A.WK1, "namerange: bad" becomes "namerange: A.WK1: bad"; a line without the
    // prefix passes unchanged.
    const std::string program = "namerange: ";
    std::string named;
    std::size_t start = 0;
    while (start < messages.size()) {
        std::size_t end = messages.find('\n', start);
        // The line keeps its newline; a last line without one ends at the text's end, which also
        // ends the loop.
        end = end == std::string::npos ? messages.size() : end + 1;
        const std::string line = messages.substr(start, end - start);
        named += line.starts_with(program)
                     ? program + worksheet + ": " + line.substr(program.size())
                     : line;
        start = end;
    }
    return named;
}

// True, after a message, for every outcome but Done. Failed reads errno, so call this straight
// after the file library's call, with nothing between that could change errno.
bool refused(filelib::Outcome outcome, const std::string& path, std::ostream& err) {
    switch (outcome) {
    case filelib::Outcome::Done: return false;
    case filelib::Outcome::NotAFile:
        err << "namerange: " << path << " is no regular file; namerange writes only files\n";
        break;
    case filelib::Outcome::Exists:
        err << "namerange: " << path << " exists; namerange does not replace it\n";
        break;
    case filelib::Outcome::Failed:
        err << "namerange: cannot write " << path << ": " << std::strerror(errno) << "\n";
        break;
    }
    return true;
}

// Takes the worksheet at path for a rewrite in place; false after a message.
bool lockWorksheet(filelib::FileLock& lock, const std::string& path, std::ostream& err) {
    switch (filelib::lockFile(lock, path)) {
    case filelib::LockOutcome::Held: return true;
    case filelib::LockOutcome::HeldElsewhere:
        err << "namerange: " << path
            << " is held by another program writing it; nothing was changed\n";
        return false;
    // refused returns true for this outcome, so the negation gives the false that callers expect.
    case filelib::LockOutcome::NotAFile: return !refused(filelib::Outcome::NotAFile, path, err);
    case filelib::LockOutcome::Failed: return !refused(filelib::Outcome::Failed, path, err);
    }
    return false;
}

// Writes the edited worksheet through the file library under path (replacing what stands there
// only when replace, and only while lock finds it unchanged); false after a message, with path as
// it was.
bool writeWorksheet(const worksheet::SheetFile& sheet,
                    const std::vector<worksheet::NameEdit>& edits, const std::string& path,
                    bool replace, const filelib::FileLock& lock, std::ostream& err) {
    filelib::Replacement replacement;
    if (refused(filelib::beginReplacement(replacement, path, replace), path, err)) return false;
    // The bodies and trailer plus four bytes a record: 2000 body bytes in 100 records with a
    // 10-byte trailer ask for 2410.
    filelib::reserveReplacementRoom(
        replacement, sheet.bodies.size() + 4 * sheet.records.size() + sheet.trailer.size());
    // The writer buffers on a descriptor of its own, so closing it leaves the replacement's open
    // for the commit.
    const int own = ::dup(replacement.fd);
    worksheet::ByteWriter out;
    if (own >= 0) worksheet::attachWriter(out, worksheet::OwnedDescriptor(own));
    // Each step runs only if the one before succeeded. Closing is part of the test because
    // buffered bytes may fail to reach the file only then.
    if (own < 0 || !worksheet::writeNamedSheet(sheet, edits, out) || !worksheet::closeWriter(out)) {
        // Saved first, since abandoning the replacement may change errno.
        const int error = errno;
        filelib::abandonReplacement(replacement);
        err << "namerange: cannot write " << path << ": " << std::strerror(error) << "\n";
        return false;
    }
    // Asked after the new file is complete and just before the commit, to leave another program's
    // change little time to slip in unseen.
    if (!lock.unchanged()) {
        filelib::abandonReplacement(replacement);
        err << "namerange: " << path
            << " was changed by another program meanwhile; it is left as that program wrote it\n";
        return false;
    }
    return !refused(filelib::commitReplacement(replacement, replace), path, err);
}

}  // namespace

int runNamerange(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    Command command;
    // The test is whether a status is present, not its value, so the 0 of --help ends the run as
    // well.
    if (const std::optional<int> status = readCommand(arguments, command, out, err)) return *status;
    const std::optional<WorksheetKind> kind = worksheet::worksheetKindOf(command.worksheet);
    if (!kind) {
        err << "namerange: " << command.worksheet
            << " is not named as a worksheet (.WKS, .WK1, .WRK or .WR1).\n";
        return 1;
    }
    // An output whose extension names no worksheet kind has nullopt here, which differs from kind
    // and is refused too.
    if (command.output && worksheet::worksheetKindOf(*command.output) != kind) {
        err << "namerange: the output " << *command.output << " must be a "
            << worksheet::extensionOf(command.worksheet) << " worksheet, as " << command.worksheet
            << " is\n";
        return 1;
    }
    // Collected rather than sent straight to err, so that namingWorksheet can put the worksheet
    // into each message.
    std::ostringstream editProblem;
    const std::optional<std::vector<worksheet::NameEdit>> edits =
        editsOf(command, *kind, editProblem);
    if (!edits) {
        err << namingWorksheet(editProblem.str(), command.worksheet);
        return 1;
    }

    // From here path is used to open and write, while most messages keep the name as it was typed.
    const std::optional<std::string> path = worksheet::findFileIgnoringCase(command.worksheet);
    if (!path) {
        err << "namerange: " << command.worksheet << " "
            << worksheet::notFoundText(command.worksheet) << "\n";
        return 1;
    }
    // Rewritten in place, the worksheet is this program's from the reading to the replacement.
    filelib::FileLock lock;
    // Must come before the reading: a change made between reading and locking could otherwise be
    // overwritten. A listing and a run with --output leave the worksheet alone and need no lock.
    if (!edits->empty() && !command.output && !lockWorksheet(lock, *path, err)) return 1;
    // The reading fails with one message; PUTRANGE's checks among it say theirs without a name,
    // over two or three lines.
    std::ostringstream said;
    const std::optional<worksheet::SheetFile> sheet =
        worksheet::readSheetFile(*path, command.worksheet, said);
    // Printed whether or not the reading succeeded; only a missing sheet ends the run.
    if (!said.str().empty()) {
        const std::string line = command_line::asOneLine(said.str());
        err << (line.rfind("namerange: ", 0) == 0 ? "" : "namerange: ") << line << "\n";
    }
    if (!sheet) return 1;
    // With --output and no edits the run goes on and writes the worksheet to the new file.
    if (edits->empty() && !command.output) {
        worksheet::printRangeNames(worksheet::rangeNamesOf(*sheet), command.worksheet, out);
        return 0;
    }
    // Checked before any temporary file exists, so a name that isn't there costs no write.
    if (const worksheet::NameEdit* missing = worksheet::missingName(*sheet, *edits)) {
        err << "namerange: " << command.worksheet << " has no range named " << missing->upperName
            << "\n";
        return 1;
    }
    // Set up before writeWorksheet starts its replacement, so a signal during the writing is
    // covered.
    filelib::removeTemporaryFilesOnSignals();
    if (!writeWorksheet(*sheet, *edits, command.output.value_or(*path), !command.output, lock, err))
        return 1;
    // Said only once the file is in place; these notes go to err though the status is 0.
    for (const std::string& note : worksheet::normalisationsOf(*sheet))
        err << "namerange: " << command.worksheet << ": " << note << "\n";
    return 0;
}

}  // namespace environment
