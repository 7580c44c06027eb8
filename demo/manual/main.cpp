// Draws the manual's figures from the program's own numbers: the network after the first pattern
// step from the standard weights, reached as key "8" and a training step reach it (through
// WEIGHTS, in a scratch folder of its own).
//   demo_manual_figures FOLDER          writes the figures into FOLDER
//   demo_manual_figures --check FOLDER  says which figures in FOLDER differ from those it draws
#include "demo/engine/data_files.h"
#include "demo/engine/training.h"
#include "demo/manual/figures.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

demo::NetworkState firstStepFromStandardWeights() {
    const fs::path home = fs::current_path();
    const fs::path scratch =
        fs::temp_directory_path() / ("orvale-manual-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    fs::current_path(scratch);
    demo::NetworkState state;
    demo::loadPatternTable(state);
    demo::setStandardWeights(state);
    demo::clearWeightChanges(state);
    demo::resetCountersAndWriteWeights(state);
    demo::readStatusAndWeights(state);
    demo::advancePattern(state);
    demo::trainPatternStep(state);
    fs::current_path(home);
    fs::remove_all(scratch);
    return state;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int usage() {
    std::fprintf(stderr, "Usage: demo_manual_figures [--check] FOLDER\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) return usage();
    const fs::path folder = argv[argc - 1];
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "demo_manual_figures: %s: no such folder\n", folder.c_str());
        return 1;
    }
    int status = 0;
    try {
        for (const auto& figure : demo::manual::manualFigures(firstStepFromStandardWeights())) {
            const fs::path path = folder / figure.fileName;
            for (const std::string& text : figure.crossedTexts) {
                std::fprintf(stderr, "demo_manual_figures: %s: a line or a text runs into %s\n",
                             figure.fileName.c_str(), text.c_str());
                status = 1;
            }
            if (check) {
                if (fileText(path) == figure.svg) continue;
                std::fprintf(stderr, "demo_manual_figures: %s is not the figure drawn now\n",
                             path.c_str());
                status = 1;
                continue;
            }
            std::ofstream out(path, std::ios::binary);
            out << figure.svg;
            if (!out.flush()) {
                std::fprintf(stderr, "demo_manual_figures: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo_manual_figures: %s\n", error.what());
        return 1;
    }
    if (check && status != 0)
        std::fprintf(stderr, "Draw them again with: demo_manual_figures %s\n", folder.c_str());
    return status;
}
