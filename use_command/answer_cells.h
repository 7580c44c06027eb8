// The answers of the command line's use, handed to the merge as the cells PUTRANGE would read from
// the "results.tva" the full-screen USE writes: the same numbers, without the file or its text.
#pragma once

#include "use/answers.h"
#include "worksheet/merge.h"

#include <vector>

namespace use {

// Every record's O answers in worksheet units, as answerEveryRecord gives them: the whole table at
// once by training's feed-forward where the network's sums cannot leave 32 bits, else record by
// record. The 1-based number of the first record whose arithmetic fails, or 0.
int answersOfEveryRecord(const NetworkFile& network, const ScaledRecords& records,
                         std::vector<float>& answers);

// The double that the written form of a finite single (console::writtenForm: 7 significant digits,
// rounded half up) reads back as, worked out without the text.
double writtenFormValue(float value);

// The answers, O a row, as the merge's data cells: each the number its written form reads as.
worksheet::DataCells answerCells(const std::vector<float>& answers);

}  // namespace use
