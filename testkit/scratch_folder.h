// Scratch folders: a fresh folder under the temporary directory for one test (or one fuzzing
// run), removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>

namespace testkit {

// A fresh, empty folder named after `prefix`; removed with its files when the object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "orvale-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The path of a file in the folder.
    std::string operator/(const std::string& name) const { return path + "/" + name; }

    const std::string path;
};

// A scratch folder that is the current directory while the object lives, as the programs work
// in the current directory; the directory before it is the current one again afterwards.
class InScratchFolder : public ScratchFolder {
public:
    explicit InScratchFolder(const std::string& prefix = "orvale-test");
    ~InScratchFolder();

private:
    const std::filesystem::path previous_;
};

// Makes a scratch folder the current directory for the rest of the process, once, and removes it
// at exit: for fuzz targets, whose runs all share one process.
void enterScratchFolderForTheProcess(const std::string& prefix);

}  // namespace testkit
