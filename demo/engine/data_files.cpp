#include "demo/engine/data_files.h"

#include "console/console.h"
#include "console/file_names.h"
#include "demo/engine/weights_backup.h"
#include "filelib/destination.h"
#include "filelib/named_temporaries.h"
#include "filelib/replacement.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <system_error>

namespace demo {
namespace {

constexpr int kFile = 1;

[[noreturn]] void fail(console::FailureKind kind, const std::string& what) {
    throw console::Failure(kind, what);
}

// The staging name of a file in a save of STATUS and WEIGHTS together: beside the file the name
// stands for (a symlink's target), so that it can be renamed over it.
std::string temporaryOf(const std::string& name) {
    return filelib::replacedPath(console::resolveFileName(name)) + ".TMP";
}

void removeFile(const std::string& name) {
    std::error_code ignored;
    std::filesystem::remove(console::resolveFileName(name), ignored);
}

// Writes the file complete: the console replaces the old one only once the new one is whole and
// synced, and not at all after a failed write.
void writeWholeFile(const std::string& name, const std::function<void()>& writeLines) {
    try {
        console::open(name, console::FileMode::Output, kFile);
        writeLines();
        console::close(kFile);
    } catch (const console::Failure&) {
        try {
            console::close(kFile);
        } catch (const console::Failure&) {
            // Already closed, or the close failed as the write did: either way nothing to keep.
        }
        throw;
    }
}

// Writes the file complete under its staging name; the file itself is not touched yet.
void writeTemporary(const std::string& name, const std::function<void()>& writeLines) {
    writeWholeFile(temporaryOf(name), writeLines);
}

// Fails when a folder, a FIFO or a device stands in the file's place (a symlink's target).
void refuseAnythingButAFile(const std::string& name) {
    mode_t permissions = 0;
    const std::string path = filelib::replacedPath(console::resolveFileName(name));
    if (filelib::standingAt(path, permissions) == filelib::Standing::Other)
        fail(console::FailureKind::FileIo, "cannot replace " + name);
}

// Renames the staged file over the file (the file as the PC finds it, case ignored).
void replaceByTemporary(const std::string& name) {
    if (filelib::renameOver(temporaryOf(name), console::resolveFileName(name)) !=
        filelib::Outcome::Done)
        fail(console::FailureKind::FileIo, "cannot replace " + name);
}

// A data file's name freed of a FIFO, a device or a symlink to one, which a file is never written
// into and which hold nothing of the user's; a folder, a file or nothing stays.
void clearSpecialFile(const std::string& name) {
    const std::string path = console::resolveFileName(name);
    std::error_code error;
    const std::filesystem::file_status standing = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(standing) || std::filesystem::is_regular_file(standing) ||
        std::filesystem::is_directory(standing))
        return;
    std::filesystem::remove(path, error);
}

// A counter of STATUS from `lowest` to the top of its type.
template <typename T>
T readCounter(int fileNumber, long long lowest = std::numeric_limits<T>::min()) {
    long long value = console::inputInteger(fileNumber);
    if (value < lowest || value > std::numeric_limits<T>::max())
        fail(console::FailureKind::BadValue, "counter out of range");
    return static_cast<T>(value);
}

void readWeights(int fileNumber, NetworkState& into) {
    for (int i = 1; i <= kInputs; ++i)
        for (int m = 1; m <= kMiddle; ++m)
            into.inputLayerWeight[i][m] = console::inputSingle(fileNumber);
    for (int m = 1; m <= kMiddleWithBias; ++m)
        for (int o = 1; o <= kOutputs; ++o)
            into.outputLayerWeight[m][o] = console::inputSingle(fileNumber);
}

void writeCounters(int fileNumber, const NetworkState& state) {
    console::writeValues(
        fileNumber,
        {static_cast<long long>(state.currentPattern), static_cast<long long>(state.trainingCycle),
         static_cast<long long>(state.trueThisCycle), static_cast<long long>(state.trueLastCycle),
         state.runningMaxError, state.maximumError, state.runningErrorSum, state.averageError,
         static_cast<long long>(state.truthCycle)});
}

void writeWeights(int fileNumber, const NetworkState& state) {
    for (int i = 1; i <= kInputs; ++i)
        for (int m = 1; m <= kMiddle; ++m)
            console::writeValues(fileNumber, {state.inputLayerWeight[i][m]});
    for (int m = 1; m <= kMiddleWithBias; ++m)
        for (int o = 1; o <= kOutputs; ++o)
            console::writeValues(fileNumber, {state.outputLayerWeight[m][o]});
}

// Reads a whole file with file number 1, closing it again whether or not the reading succeeds.
void readFile(const std::string& name, const std::function<void()>& readValues) {
    console::open(name, console::FileMode::Input, kFile);
    try {
        readValues();
    } catch (const console::Failure&) {
        console::close(kFile);
        throw;
    }
    console::close(kFile);
}

}  // namespace

void checkDataFiles() {
    for (const char* name : {"STATUS", "WEIGHTS"}) {
        console::open(name, console::FileMode::Input, kFile);
        console::close(kFile);
    }
    for (const char* name : kHistoryFiles) {
        console::open(name, console::FileMode::Input, kFile);
        console::close(kFile);
    }
}

void readStatusAndWeights(NetworkState& state) {
    // Each file is read whole or not at all; good counters stay in memory beside bad weights.
    NetworkState read = state;
    readFile("STATUS", [&] {
        read.currentPattern = readCounter<std::int16_t>(kFile);
        // No run counts a cycle or a truth cycle below 0.
        read.trainingCycle = readCounter<std::int32_t>(kFile, 0);
        read.trueThisCycle = readCounter<std::int16_t>(kFile);
        read.trueLastCycle = readCounter<std::int16_t>(kFile);
        read.runningMaxError = console::inputSingle(kFile);
        read.maximumError = console::inputSingle(kFile);
        read.runningErrorSum = console::inputSingle(kFile);
        read.averageError = console::inputSingle(kFile);
        read.truthCycle = readCounter<std::int32_t>(kFile, 0);
    });
    state = read;
    readWeightsFile("WEIGHTS", state);
}

void writeStatusAndWeights(const NetworkState& state) {
    // Neither is replaced unless both can be.
    refuseAnythingButAFile("WEIGHTS");
    refuseAnythingButAFile("STATUS");
    writeTemporary("WEIGHTS", [&] { writeWeights(kFile, state); });
    try {
        writeTemporary("STATUS", [&] { writeCounters(kFile, state); });
    } catch (const console::Failure&) {
        removeFile(temporaryOf("WEIGHTS"));
        throw;
    }
    // Once WEIGHTS is replaced the save holds: a STATUS.TMP left alone is rolled forward.
    try {
        replaceByTemporary("WEIGHTS");
    } catch (const console::Failure&) {
        removeFile(temporaryOf("WEIGHTS"));
        removeFile(temporaryOf("STATUS"));
        throw;
    }
    replaceByTemporary("STATUS");
}

void resetCountersAndWriteWeights(const NetworkState& state) {
    NetworkState reset;
    reset.inputLayerWeight = state.inputLayerWeight;
    reset.outputLayerWeight = state.outputLayerWeight;
    writeStatusAndWeights(reset);
}

void completeInterruptedSave() {
    auto present = [](const std::string& name) {
        std::error_code ignored;
        return std::filesystem::exists(console::resolveFileName(name), ignored);
    };
    if (present(temporaryOf("WEIGHTS"))) {
        removeFile(temporaryOf("WEIGHTS"));
        removeFile(temporaryOf("STATUS"));
    } else if (present(temporaryOf("STATUS"))) {
        filelib::renameOver(temporaryOf("STATUS"), console::resolveFileName("STATUS"));
    }
    for (char digit = '0'; digit <= '9'; ++digit)
        removeFile(temporaryOf(std::string("WEIGHTS") + digit));
    filelib::removeStaleTemporaries(".");
}

void writeWeightsFile(const std::string& name, const NetworkState& state) {
    writeWholeFile(name, [&] { writeWeights(kFile, state); });
}

void readWeightsFile(const std::string& name, NetworkState& state) {
    NetworkState read = state;
    readFile(name, [&] { readWeights(kFile, read); });
    state.inputLayerWeight = read.inputLayerWeight;
    state.outputLayerWeight = read.outputLayerWeight;
}

void emptyHistoryFiles() {
    for (const char* name : kHistoryFiles) {
        console::open(name, console::FileMode::Output, kFile);
        console::close(kFile);
    }
}

void rebuildDataFiles(NetworkState& state) {
    console::closeAll();
    keepWholeWeightsAsBackup();
    clearSpecialFile("STATUS");
    clearSpecialFile("WEIGHTS");
    for (const char* name : kHistoryFiles) clearSpecialFile(name);
    randomizeWeights(state);
    // The last step's changes belong to the weights just replaced; the test screen subtracts them.
    clearWeightChanges(state);
    resetCountersAndWriteWeights(state);
    emptyHistoryFiles();
}

void openHistoryFiles() {
    for (int n = 1; n <= 6; ++n) console::open(kHistoryFiles[n - 1], console::FileMode::Append, n);
}

void appendHistoryRecord(const NetworkState& state) {
    console::writeValues(1, {state.inputLayerWeight[1][1]});
    console::writeValues(2, {state.middleTransfer[1]});
    console::writeValues(3, {state.outputLayerWeight[1][1]});
    console::writeValues(4, {state.outputTransfer[1]});
    console::writeValues(5, {state.averageError});
    console::writeValues(6, {state.maximumError});
}

HistoryLengths historyLengths() {
    HistoryLengths lengths{};
    for (int n = 0; n < 6; ++n) {
        std::error_code error;
        lengths[n] = std::filesystem::file_size(console::resolveFileName(kHistoryFiles[n]), error);
        if (error)
            fail(console::FailureKind::FileIo, std::string("cannot measure ") + kHistoryFiles[n]);
    }
    return lengths;
}

void cutHistoryBack(const HistoryLengths& lengths) {
    for (int n = 0; n < 6; ++n) {
        const std::string name = console::resolveFileName(kHistoryFiles[n]);
        std::error_code error;
        const std::uintmax_t length = std::filesystem::file_size(name, error);
        if (!error && length > lengths[n]) std::filesystem::resize_file(name, lengths[n], error);
    }
}

void closeHistoryFiles() {
    for (int n = 1; n <= 6; ++n) console::close(n);
}

void saveTruthWeights(const NetworkState& state) {
    closeHistoryFiles();
    writeWeightsFile("WEIGHTS0", state);
    openHistoryFiles();
}

}  // namespace demo
