// PUTRANGE, the range writer: writes a range-data file into a named range of a worksheet and
// saves the result as a new worksheet, leaving the source unchanged.
#pragma once

#include "worksheet/merge.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace putrange {

constexpr const char* kPutrangeVersion = "2.46";

// The four names of a run and the overwrite flag.
struct PutrangeNames {
    std::string sourceName;
    std::string rangeName;
    std::string dataFileName;
    std::string destinationName;
    bool noOverwrite = true;
};

// The whole program: banner, names from args (or, with none, from prompts on in), the run.
// Returns the exit status: 0 when the destination has been written, 1 otherwise. The banner, the
// prompts and the empty line after a failed run go to out, every message to err.
int runPutrange(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err);

// The run once the names are known (RangeWriterRun): checks, new worksheet, merge; returns the
// exit status. The destination is replaced only when the run succeeds: a failed run leaves it as
// it was, or absent.
int rangeWriterRun(PutrangeNames names, std::ostream& out, std::ostream& err);

// The same run with the data cells handed over in memory, as summary describes them, instead of
// read from names.dataFileName (unused): the same checks, messages and destination.
int rangeWriterRun(PutrangeNames names, worksheet::RangeDataSummary summary,
                   const worksheet::DataCells& cells, std::ostream& out, std::ostream& err);

}  // namespace putrange
