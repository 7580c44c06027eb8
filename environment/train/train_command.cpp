/*
 * Trains a network file from the command line and turns the outcome into an exit status. The
 * arguments become TrainingOptions, these and the network's stored target become a stop rule, and
 * a loop then runs one cycle at a time, testing the rule, the cycle limit and a signal flag before
 * each. Each cycle's figures go to the progress report and, when a curve file was asked for, to a
 * curve kept in memory. However the loop ends, the network is saved next and the curve files are
 * written last.
 */
#include "environment/train/train_command.h"

#include "command_line/file_words.h"
#include "environment/network/stop_rule.h"
#include "environment/network/training.h"
#include "environment/train/learning_curve.h"
#include "environment/train/network_to_train.h"
#include "filelib/replacement.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace environment {

// readTrainingOptions looks up each of these names by itself, so a new name here needs a branch
// there.
const std::vector<std::string> kTrainingOptionNames = {"--target", "--tolerance", "--max-cycles",
                                                       "--method"};
// The files of the learning curve, named only on the command line.
const std::vector<std::string> kCurveOptionNames = {"--history", "--plot"};

namespace {

// The defaults, limits and statuses are only told here; the values themselves stand in
// TrainingOptions, readTrainingOptions and runTrainCommand and have to change together with this
// text.
constexpr const char* kUsage =
    "Usage: train NET [--target PERCENT] [--tolerance PERCENT] [--max-cycles N]\n"
    "                 [--method incremental|rprop] [--history FILE.csv] [--plot FILE.svg]\n"
    "       train [--mono]    (the full-screen dialog)\n"
    "Trains the network file NET (.NET added when it has no extension) on the records it holds,\n"
    "until its average error is at most the target and every record's answers lie within the\n"
    "tolerance (both in percent of each output's range), then saves it.\n"
    "\n"
    "  --target PERCENT     the average error to reach (default: the file's last target, else 1)\n"
    "  --tolerance PERCENT  how far each answer may lie from its target (default 10)\n"
    "  --max-cycles N       stop after N cycles of this run even short of the target\n"
    "  --method METHOD      incremental (the default: the weights move after every record) or\n"
    "                       rprop (every weight once a cycle, by the signs of its slopes)\n"
    "  --history FILE.csv   write a line per cycle: the cycle, the average and the largest error\n"
    "                       (percent), the records within the tolerance, the seconds run\n"
    "  --plot FILE.svg      draw the errors against the cycle, on a log scale\n"
    "  --help               show this help and exit\n"
    "  --version            show the name and version and exit\n"
    "\n"
    "Status: 0 the target reached, 1 an error, 2 stopped short (--max-cycles, Ctrl-C).\n";

// Seconds between two redraws of the progress line on a terminal.
constexpr double kTerminalRedraw = 0.2;

// A signal handler may write this type while the code it interrupts reads it; the training loop
// looks at it between cycles.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void noteInterrupt(int) { interrupted = 1; }

// Ctrl-C and SIGTERM end the run at the end of a cycle, so the network is still saved; the
// earlier handlers come back afterwards.
class InterruptsStopTraining {
public:
    InterruptsStopTraining()
        : oldInterrupt_(std::signal(SIGINT, noteInterrupt)),
          oldTerminate_(std::signal(SIGTERM, noteInterrupt)) {
        // A signal left over from an earlier run in the same process would otherwise end this one
        // before its first cycle.
        interrupted = 0;
    }
    // Runs on every way out of the enclosing block, an exception included, so once the loop is
    // left both signals act as they did before the run.
    ~InterruptsStopTraining() {
        std::signal(SIGINT, oldInterrupt_);
        std::signal(SIGTERM, oldTerminate_);
    }
    // A copy would put the old handlers back twice, the first time while the run still needs its
    // own.
    InterruptsStopTraining(const InterruptsStopTraining&) = delete;
    InterruptsStopTraining& operator=(const InterruptsStopTraining&) = delete;

private:
    void (*oldInterrupt_)(int);
    void (*oldTerminate_)(int);
};

std::string progressLine(const TrainingProgress& progress, double tolerance, double seconds) {
    char time[32];
    // One decimal is kept: 12.34 seconds become ", 12.3 s".
    std::snprintf(time, sizeof time, ", %.1f s", seconds);
    return "cycle " + std::to_string(progress.cycle) + ": average error " +
           percentText(progress.averageError) + ", largest " + percentText(progress.maximumError) +
           ", " + std::to_string(progress.withinTolerance) + " of " +
           std::to_string(progress.recordCount) + " records within " + percentText(tolerance) +
           time;
}

// Cycles 1, 2, 5, 10, 20, 50, ... of this run.
bool reportedCycle(long cycle) {
    while (cycle >= 10 && cycle % 10 == 0) cycle /= 10;
    // The loop has taken off the trailing zeros: 200 became 2 and is reported, 30 became 3 and is
    // not, 25 stayed 25 and is not.
    return cycle == 1 || cycle == 2 || cycle == 5;
}

// Writes the progress as a line of its own, or over the last one on a terminal.
class ProgressReport {
public:
    ProgressReport(std::ostream& out, bool terminal, double tolerance)
        : out_(out), terminal_(terminal), tolerance_(tolerance) {}

    // cycleOfRun counts from 1 in each run and decides which cycles get a line; the text and
    // lastWritten_ go by progress.cycle instead.
    void afterCycle(long cycleOfRun, const TrainingProgress& progress) {
        if (!terminal_) {
            if (!reportedCycle(cycleOfRun)) return;
            out_ << line(progress) << '\n';
            lastWritten_ = progress.cycle;
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        // Drawing is limited by time, not by cycles: at 0.05 s a cycle, about every fourth one is
        // drawn.
        if (now - lastDrawn_ < std::chrono::duration<double>(kTerminalRedraw)) return;
        lastDrawn_ = now;
        draw(progress);
    }
    // The last state, always shown, ending the line.
    // The last state, always shown, ending the line; a line already written for it is not
    // written again.
    void last(const TrainingProgress& progress) {
        // The time limit may have skipped the final cycle, so a terminal is drawn once more
        // without asking the clock. Elsewhere, a count from 1 that ends at 37 gets its line after
        // the one for 20, while one that ends at 20 has its line already and returns before the
        // newline.
        if (terminal_)
            draw(progress);
        else if (progress.cycle != lastWritten_)
            out_ << line(progress);
        else
            return;
        out_ << '\n';
    }
    // Counts from the making of this object, which comes after the network is read and first
    // measured. A change of the system time doesn't disturb the steady clock.
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    }

private:
    std::string line(const TrainingProgress& progress) const {
        return progressLine(progress, tolerance_, seconds());
    }
    void draw(const TrainingProgress& progress) {
        // The carriage return goes back to the start of the line, ESC [ K erases what a longer
        // earlier text left at the end, and the flush is needed because no newline follows.
        out_ << '\r' << line(progress) << "\x1b[K" << std::flush;
    }
    std::ostream& out_;
    bool terminal_;
    double tolerance_;
    const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn_{};
    // No line written yet, so last() also shows the state of a run that trained no cycle.
    std::int32_t lastWritten_ = -1;
};

// The learning curve's files asked for on the command line.
struct CurveFiles {
    const std::string* history = nullptr;
    const std::string* plot = nullptr;
    bool wanted() const { return history != nullptr || plot != nullptr; }
};

// The pointers lead into read.values, so the arguments must outlive the result; null means the
// option was not given.
CurveFiles curveFilesOf(const command_line::Arguments& read) {
    const auto named = [&read](const char* name) -> const std::string* {
        const auto found = read.values.find(name);
        return found == read.values.end() ? nullptr : &found->second;
    };
    return {named("--history"), named("--plot")};
}

// Writes the curve's files; false after a message.
bool writeCurveFiles(const CurveFiles& files, const LearningCurve& curve,
                     const std::string& networkPath, std::ostream& err) {
    // Both texts are made before the first file is written. A file not asked for gets an empty
    // text and is skipped below by its null path.
    const std::pair<const std::string*, std::string> written[] = {
        {files.history, files.history ? historyCsv(curve) : ""},
        {files.plot, files.plot ? curveSvg(curve, "Training " + networkPath) : ""}};
    bool all = true;
    for (const auto& [path, contents] : written) {
        if (path == nullptr) continue;
        // One failure doesn't keep the other file from being written, but it makes the result
        // false.
        if (filelib::replaceFile(*path, contents) != filelib::Outcome::Done) {
            err << "train: cannot write " << *path << ": " << std::strerror(errno) << ".\n";
            all = false;
        }
    }
    return all;
}

}  // namespace

// The first bad value ends the reading, so after a problem the options may be partly filled. An
// option not given leaves its field as the caller set it.
std::string readTrainingOptions(const command_line::Arguments& arguments,
                                TrainingOptions& options) {
    const auto value = [&arguments](const char* name) -> const std::string* {
        const auto found = arguments.values.find(name);
        return found == arguments.values.end() ? nullptr : &found->second;
    };
    if (const std::string* text = value("--target")) {
        // A refused text leaves targetPercent empty, which otherwise means not given; the return
        // below keeps the two apart.
        options.targetPercent = command_line::decimalIn(*text, 0, 100);
        if (!options.targetPercent)
            return "--target needs a percentage from 0 to 100, not '" + *text + "'";
    }
    if (const std::string* text = value("--tolerance")) {
        const std::optional<double> tolerance = command_line::decimalIn(*text, 0, 100);
        if (!tolerance) return "--tolerance needs a percentage from 0 to 100, not '" + *text + "'";
        options.tolerancePercent = *tolerance;
    }
    // 0 is refused because maxCycles uses it for no limit.
    if (const std::string* text = value("--max-cycles")) {
        const std::optional<std::int64_t> cycles =
            command_line::wholeNumberIn(*text, 1, 2147483647);
        if (!cycles)
            return "--max-cycles needs a whole number from 1 to 2147483647, not '" + *text + "'";
        options.maxCycles = *cycles;
    }
    // Only the full lower-case names count here, while the dialog also takes the beginning of a
    // name.
    if (const std::string* text = value("--method")) {
        if (*text == "incremental")
            options.method = TrainingMethod::Incremental;
        else if (*text == "rprop")
            options.method = TrainingMethod::Rprop;
        else
            return "--method needs incremental or rprop, not '" + *text + "'";
    }
    return "";
}

int runTrainCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool terminal) {
    std::vector<std::string> optionNames = kTrainingOptionNames;
    optionNames.insert(optionNames.end(), kCurveOptionNames.begin(), kCurveOptionNames.end());
    const command_line::Arguments read = command_line::readArguments(arguments, optionNames, {});
    // Answered before the checks below, so --help needs no network file.
    if (const std::optional<int> status =
            command_line::answerHelpOrVersion(read, kUsage, "train 1.0", out))
        return *status;
    TrainingOptions options;
    // Only one problem is reported: the reader's own comes first, then the number of files named,
    // then the option values.
    std::string problem = read.problem;
    if (problem.empty() && read.words.size() != 1)
        problem = read.words.empty() ? "no network file named (try 'train --help')"
                                     : "one network file only, not '" + read.words[1] + "'";
    if (problem.empty()) problem = readTrainingOptions(read, options);
    if (!problem.empty()) {
        err << "train: " << problem << ".\n";
        return 1;
    }
    NetworkToTrain chosen = networkToTrain(command_line::networkFileName(read.words[0]));
    if (!chosen.problem.empty()) {
        err << "train: " << chosen.problem << "\n";
        return 1;
    }
    const StopRule rule{options.targetPercent.value_or(storedTarget(chosen.network)),
                        options.tolerancePercent};
    TrainingRun run = startTraining(chosen.network, options.method);
    // Set before the save, so the target goes into the file with the weights; the double is
    // narrowed to a float.
    run.network.extraReal[2] = static_cast<float>(rule.targetPercent);
    // Measured before any training, so a network that already meets the rule runs no cycle, counts
    // as Reached and is still saved.
    TrainingProgress progress = measureNetwork(run.network, rule.tolerancePercent);
    ProgressReport report(out, terminal, rule.tolerancePercent);
    const CurveFiles curveFiles = curveFilesOf(read);
    LearningCurve curve;
    // Stands unless one of the two breaks below changes it, since the loop's own condition ends it
    // only when the rule holds.
    StopReason reason = StopReason::Reached;
    {
        const InterruptsStopTraining interrupts;
        for (long cycle = 1; !stopReached(progress, rule); ++cycle) {
            // cycle is the one about to run. With --max-cycles 5, cycles 1 to 5 run; at 6 the rule
            // is tested first, so a target met by the fifth cycle is Reached, not CycleLimit.
            if (options.maxCycles > 0 && cycle > options.maxCycles) {
                reason = StopReason::CycleLimit;
                break;
            }
            // Tested only between cycles, so the saved weights come from whole cycles. A signal
            // during the very cycle that meets the rule still ends as Reached.
            if (interrupted) {
                reason = StopReason::StoppedByUser;
                break;
            }
            progress = trainCycle(run, rule.tolerancePercent);
            report.afterCycle(cycle, progress);
            // The rows stay in memory for the whole run, so none are gathered unless a file will
            // be made from them. The state before the first cycle gets no row.
            if (curveFiles.wanted())
                curve.push_back({progress.cycle, progress.averageError, progress.maximumError,
                                 progress.withinTolerance, report.seconds()});
        }
    }
    report.last(progress);
    const std::string saveProblem = saveTrainedNetwork(chosen, run.network);
    if (!saveProblem.empty()) {
        err << "train: " << chosen.path << " not saved: " << saveProblem << ".\n";
        return 1;
    }
    out << chosen.path << " saved after cycle " << progress.cycle << ". "
        << stopReasonText(reason, rule) << "\n"
        << withinText(progress, rule.tolerancePercent) << "\n";
    const std::string outside = outsideText(run.network, progress, rule.tolerancePercent);
    if (!outside.empty()) out << outside << "\n";
    // The network is saved by now, so a curve that can't be written costs only the status, which
    // becomes 1.
    if (!writeCurveFiles(curveFiles, curve, chosen.path, err)) return 1;
    return command_line::statusAfterReport(out, err, "train",
                                           reason == StopReason::Reached ? 0 : 2);
}

}  // namespace environment
