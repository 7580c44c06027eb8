// The one rule for what stands where a writer puts its file, checked for any writer: nothing, a
// regular file, a symlink and a dangling symlink get the new file (a symlink stays, the file it
// names is written); a FIFO, a device and a folder are refused and stay as they were. Nothing
// else appears beside them.
#pragma once

#include <functional>
#include <string>

namespace testkit {

// The writer under test, run in a fresh scratch folder that is the current directory: prepare
// makes the files it reads, write makes it write the file `name` there and says whether it did
// (a refusal is false, whatever message goes with it).
struct DestinationWriter {
    std::string name;
    std::function<void()> prepare;
    std::function<bool()> write;
};

// Runs the writer once for each kind of thing at its destination and checks the rule (GoogleTest
// expectations, each traced with the kind).
void expectTheDestinationRule(const DestinationWriter& writer);

}  // namespace testkit
