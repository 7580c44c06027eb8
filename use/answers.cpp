/*
 * Feeds scaled test records through the network one at a time and hands each record's answers to a
 * function. The check, the collection and the file writing share forEachAnswer, so they stop at
 * the same record. writeAnswers drops the record number it returns, so firstFailingRecord must
 * have given 0 for the count in the file's first line to match the lines after it.
 */
#include "use/answers.h"

#include "console/console.h"
#include "use/feed_forward.h"

#include <span>

namespace use {
namespace {

constexpr int kFileNumber = 1;

// Runs fn(answers) for every test record in order; the 1-based number of the first record whose
// arithmetic fails, else 0.
template <typename Fn>
int forEachAnswer(const NetworkFile& network, const ScaledRecords& records, Fn&& fn) {
    // The bias takes a place in each record: with 250 inputs, record k = 2 starts at value 502.
    const std::size_t width = static_cast<std::size_t>(network.inputCount) + 1;
    // These buffers are reused for each record, so fn must copy the answers it wants to keep.
    std::vector<std::int16_t> middleActivation, scaledOutput;
    std::vector<float> answers;
    for (std::size_t k = 0; k < static_cast<std::size_t>(records.recordCount); ++k) {
        std::span<const std::int16_t> record(records.values.data() + k * width, width);
        if (!answersOf(network, record, middleActivation, scaledOutput, answers))
            return static_cast<int>(k) + 1;
        fn(answers);
    }
    return 0;
}

}  // namespace

int firstFailingRecord(const NetworkFile& network, const ScaledRecords& records) {
    return forEachAnswer(network, records, [](const std::vector<float>&) {});
}

int answerEveryRecord(const NetworkFile& network, const ScaledRecords& records,
                      std::vector<float>& answers) {
    answers.clear();
    return forEachAnswer(network, records, [&answers](const std::vector<float>& record) {
        answers.insert(answers.end(), record.begin(), record.end());
    });
}

// The answers are computed again here rather than kept, so memory stays with the inputs.
void writeAnswers(const std::string& name, const NetworkFile& network,
                  const ScaledRecords& records) {
    console::open(name, console::FileMode::Output, kFileNumber);
    console::writeValues(kFileNumber, {static_cast<long long>(records.recordCount),
                                       static_cast<long long>(network.outputCount)});
    std::vector<console::Value> line;
    forEachAnswer(network, records, [&line](const std::vector<float>& answers) {
        // assign replaces the previous record's values, so a line holds one record's answers.
        line.assign(answers.begin(), answers.end());
        console::writeValues(kFileNumber, line);
    });
    console::close(kFileNumber);
}

}  // namespace use
