#include "use/use_run.h"

#include "console/console.h"
#include "console/file_names.h"
#include "filelib/file_lock.h"
#include "screenlib/boxes.h"
#include "use/answers.h"
#include "use/input_file.h"
#include "use/network_file.h"
#include "use/test_data.h"
#include "use/use_screens.h"

#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace use {

using environment::askFileName;
using environment::clearWorkspace;
using environment::showMessage;

namespace {

// A guarded step found what it needs missing or unreadable; the guard's message is shown.
struct StepFailed : std::exception {};

struct UseRun {
    std::string guardMessage;  // shown if the step now running fails
    std::string networkFileName;
    std::string worksheetName;
    RangeCounts test;
    RangeCounts results;
    NetworkFile network;
    std::ifstream networkStream;  // open between the two stages of the network read
    ScaledRecords scaled;
};

constexpr int kFileNumber = 1;

void require(bool condition) {
    if (!condition) throw StepFailed{};
}

// The existence test of the PC: the file opened for input and closed again.
void openAndClose(const std::string& name) {
    console::open(name, console::FileMode::Input, kFileNumber);
    console::close(kFileNumber);
}

RangeCounts rangeCountsOf(const std::string& name) {
    std::ifstream in;
    RangeCounts counts;
    require(openInputFile(in, name) && readRangeCounts(in, counts));
    return counts;
}

// The steps of a pass. One that returns false has ended the pass: the user left with Esc, or its
// message is shown. One that finds what it needs missing or unreadable throws, and the guard's
// message in force is shown.

void requireRangePrograms(UseRun& run) {
    run.guardMessage = "GETRANGE.EXE file not found.";
    require(!console::findProgram("getrange").empty());
    run.guardMessage = "PUTRANGE.EXE file not found.";
    require(!console::findProgram("putrange").empty());
}

// Esc at either prompt ends the pass at once.
bool askForFiles(UseRun& run) {
    auto networkName = askFileName("Enter name of trained network file to be used: ");
    if (!networkName) return false;
    run.networkFileName = *networkName + ".NET";
    run.guardMessage = run.networkFileName + " file not found.  You must CREATE it first.";
    openAndClose(run.networkFileName);

    auto worksheetName = askFileName("Enter name of worksheet with TESTDATA / RESULTS ranges: ");
    if (!worksheetName) return false;
    run.worksheetName = *worksheetName + ".WKS";
    run.guardMessage = run.worksheetName + " file not found.";
    openAndClose(run.worksheetName);
    // The run empties and erases "results.wks" before PUTRANGE writes it: never the source.
    if (::strcasecmp(run.worksheetName.c_str(), "results.wks") == 0) {
        showMessage("RESULTS.WKS is the answer file; give the worksheet another name.");
        return false;
    }
    return true;
}

// GETRANGE writes both ranges of the worksheet as range data; their counts must agree.
bool readRanges(UseRun& run) {
    // Range data left by an earlier run would otherwise pass for this worksheet's.
    console::removeFileIgnoringCase("testdata.tva");
    console::removeFileIgnoringCase("results.tva");
    clearWorkspace();
    console::runCommand("getrange " + run.worksheetName + " testdata testdata");

    run.guardMessage = run.worksheetName + " file has no TESTDATA range.";
    run.test = rangeCountsOf("testdata.tva");
    clearWorkspace();
    console::runCommand("getrange " + run.worksheetName + " results results");

    run.guardMessage = run.worksheetName + " file has no RESULTS range.";
    run.results = rangeCountsOf("results.tva");
    if (run.results.recordCount != run.test.recordCount) {
        showMessage("TESTDATA and RESULTS ranges have different numbers of records.");
        return false;
    }
    return true;
}

// The network's head is checked against the ranges before its tables are read.
bool readNetwork(UseRun& run) {
    run.guardMessage = "networkfilemistake";
    require(openInputFile(run.networkStream, run.networkFileName) &&
            readNetworkHead(run.networkStream, run.network));
    if (run.test.fieldCount != run.network.inputCount) {
        showMessage("TESTDATA range has wrong number of input fields.");
        return false;
    }
    if (run.results.fieldCount != run.network.outputCount) {
        showMessage("RESULTS range has wrong number of output fields.");
        return false;
    }
    require(readNetworkBody(run.networkStream, run.network));
    run.networkStream.close();
    return true;
}

// Every test record is fed forward once to see that all of them can be, before anything is
// written.
void computeAnswers(UseRun& run) {
    run.guardMessage = "testdatamistake";
    std::ifstream testData;
    require(openInputFile(testData, "testdata.tva") &&
            readScaledTestData(testData, run.network, run.scaled.values));
    testData.close();
    run.scaled.recordCount = run.test.recordCount;

    run.guardMessage = "denormalizemistake";
    require(firstFailingRecord(run.network, run.scaled) == 0);
}

// PUTRANGE writes the answers into the worksheet's RESULTS range as "results.wks".
void storeAnswers(UseRun& run) {
    run.guardMessage = "resultsmistake";
    writeAnswers("results.tva", run.network, run.scaled);
    console::open("results.wks", console::FileMode::Output, kFileNumber);
    console::close(kFileNumber);
    clearWorkspace();
    console::runCommand("erase results.wks");
    clearWorkspace();
    console::runCommand("putrange " + run.worksheetName + " results results.tva results.wks");

    console::setColour(15, 3, 0);
    clearWorkspace();
    run.guardMessage =
        "RESULTS.WKS failed...check TESTDATA and RESULTS ranges of " + run.worksheetName + ".";
    openAndClose("results.wks");
    showMessage("Network feedforward results stored in RESULTS.WKS file.");
}

// The range data and the answers are the folder's files: one USE at a time writes them, holding
// the lock file beside them. Where no lock file can be made the pass goes on, its writes failing
// with their own messages.
bool holdAnswerFiles(filelib::FileLock& lock) {
    if (filelib::lockFile(lock, console::resolveFileName("USE.LCK"), true) !=
        filelib::LockOutcome::HeldElsewhere)
        return true;
    showMessage("RESULTS.WKS is held by another program; try again when it is done.");
    return false;
}

void usePass(UseRun& run) {
    drawRangeBanner();
    requireRangePrograms(run);
    if (!askForFiles(run)) return;
    filelib::FileLock held;
    if (!holdAnswerFiles(held) || !readRanges(run) || !readNetwork(run)) return;
    computeAnswers(run);
    storeAnswers(run);
}

void closeFilesQuietly(UseRun& run) {
    run.networkStream.close();
    try {
        console::closeAll();
    } catch (const console::Failure&) {
        // The message of the step that failed is the one the user needs.
    }
}

// "center" in this program's place; back here only when it cannot be started.
int handOverToMenu() {
    try {
        console::runProgram("center");
    } catch (const console::Failure& failure) {
        console::finish();
        std::fprintf(stderr, "USE: the menu program center cannot be started: %s\n",
                     failure.what());
    }
    return EXIT_FAILURE;
}

}  // namespace

int runUse() {
    UseRun run;
    try {
        usePass(run);
    } catch (const std::exception&) {
        // A step's own check, a console service (file, command, arithmetic) or a table that
        // cannot be allocated: all end in the message of the guard in force.
        closeFilesQuietly(run);
        showMessage(run.guardMessage);
    }
    return handOverToMenu();
}

}  // namespace use
