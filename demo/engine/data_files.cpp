#include "demo/engine/data_files.h"

#include "console/console.h"
#include "console/file_names.h"
#include "demo/engine/weights_backup.h"

#include <fcntl.h>
#include <unistd.h>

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

// Flushes a finished file to the disk so that the rename below never exposes an empty one.
void syncFile(const std::string& name) {
    int fd = ::open(name.c_str(), O_RDONLY);
    if (fd < 0) fail(console::FailureKind::FileIo, "cannot reopen " + name);
    int synced = ::fsync(fd);
    ::close(fd);
    if (synced != 0) fail(console::FailureKind::FileIo, "cannot write " + name);
}

// Makes the renames done so far last before the next one; a folder that cannot be flushed (some
// file systems refuse) still keeps the order of renames on a running system.
void syncFolder() {
    int fd = ::open(".", O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    if (::fsync(fd) != 0) {
        // Nothing more to do: the renames are made all the same.
    }
    ::close(fd);
}

std::string temporaryOf(const std::string& name) { return name + ".TMP"; }

void removeFile(const std::string& name) {
    std::error_code ignored;
    std::filesystem::remove(console::resolveFileName(name), ignored);
}

// Writes the file complete under its temporary name in the same folder and flushes it; the file
// itself is not touched yet. On a failure the temporary file is removed again.
void writeTemporary(const std::string& name, const std::function<void()>& writeLines) {
    const std::string temporary = temporaryOf(name);
    try {
        console::open(temporary, console::FileMode::Output, kFile);
        writeLines();
        console::close(kFile);
        syncFile(temporary);
    } catch (const console::Failure&) {
        try {
            console::close(kFile);
        } catch (const console::Failure&) {
            // Already closed, or the close failed as the write did: either way nothing to keep.
        }
        removeFile(temporary);
        throw;
    }
}

// Renames the finished temporary file over the file (the file as the PC finds it, case ignored).
void replaceByTemporary(const std::string& name) {
    std::error_code error;
    std::filesystem::rename(temporaryOf(name), console::resolveFileName(name), error);
    if (error) fail(console::FailureKind::FileIo, "cannot replace " + name);
}

// Writes a file under a temporary name and renames it over the old one, so that an interrupted
// write never leaves the old file half-replaced.
void replaceFile(const std::string& name, const std::function<void()>& writeLines) {
    writeTemporary(name, writeLines);
    try {
        replaceByTemporary(name);
    } catch (const console::Failure&) {
        removeFile(temporaryOf(name));
        throw;
    }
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
    syncFolder();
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
        std::error_code ignored;
        std::filesystem::rename(console::resolveFileName(temporaryOf("STATUS")),
                                console::resolveFileName("STATUS"), ignored);
    }
    for (char digit = '0'; digit <= '9'; ++digit)
        removeFile(temporaryOf(std::string("WEIGHTS") + digit));
}

void writeWeightsFile(const std::string& name, const NetworkState& state) {
    replaceFile(name, [&] { writeWeights(kFile, state); });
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
