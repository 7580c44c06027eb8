// Draws the manual's figures and its pupils' sheet from the program's own numbers: the network
// after the first pattern steps from the standard weights and from random weights, reached as
// keys "8" or "9" and training steps reach them (through WEIGHTS, in a scratch folder of its own).
//   demo_manual_figures MANUAL          writes MANUAL/figures/*.svg and MANUAL/pupils-sheet.md
//   demo_manual_figures --check MANUAL  says which of them differ from those it draws
#include "demo/engine/data_files.h"
#include "demo/engine/training.h"
#include "demo/manual/figures.h"
#include "demo/manual/pupils_sheet.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The seed of the lesson's random weights (its --seed).
constexpr int kLessonSeed = 8;

// The network after the first pattern step from the standard weights, or from the random weights
// of the seed.
demo::NetworkState firstStep(bool standardWeights) {
    const fs::path home = fs::current_path();
    const fs::path scratch =
        fs::temp_directory_path() / ("orvale-manual-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    fs::current_path(scratch);
    demo::NetworkState state;
    demo::loadPatternTable(state);
    state.randomSeed = static_cast<float>(kLessonSeed);
    if (standardWeights)
        demo::setStandardWeights(state);
    else
        demo::randomizeWeights(state);
    demo::clearWeightChanges(state);
    demo::resetCountersAndWriteWeights(state);
    demo::readStatusAndWeights(state);
    demo::advancePattern(state);
    demo::trainPatternStep(state);
    fs::current_path(home);
    fs::remove_all(scratch);
    return state;
}

demo::manual::LessonSteps lessonSteps() {
    demo::manual::LessonSteps steps;
    steps.first = firstStep(true);
    steps.second = steps.first;
    demo::advancePattern(steps.second);
    demo::trainPatternStep(steps.second);
    steps.firstRandom = firstStep(false);
    steps.seed = kLessonSeed;
    demo::NetworkState trained = steps.firstRandom;
    while (trained.truthCycle == 0 && demo::advancePattern(trained))
        demo::trainPatternStep(trained);
    steps.randomTruthCycle = trained.truthCycle;
    for (const int cycle : {300, 100000}) {
        while (trained.trainingCycle < cycle || trained.currentPattern < demo::kPatterns) {
            demo::advancePattern(trained);
            demo::trainPatternStep(trained);
        }
        int score = 0;
        for (int p = 1; p <= demo::kPatterns; ++p) {
            const auto& in = trained.patternInput[p];
            const auto outputs = demo::evaluateWithPriorWeights(trained, in[1], in[2], in[3]);
            if (demo::winningOutput(outputs) == p) ++score;
        }
        steps.quizzes.push_back({cycle, score});
    }
    return steps;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int usage() {
    std::fprintf(stderr, "Usage: demo_manual_figures [--check] MANUAL\n");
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
        const demo::manual::LessonSteps steps = lessonSteps();
        std::vector<demo::manual::Figure> pages;
        for (auto& figure : demo::manual::manualFigures(steps.first)) {
            figure.fileName = "figures/" + figure.fileName;
            pages.push_back(std::move(figure));
        }
        pages.push_back({"pupils-sheet.md", demo::manual::pupilsSheet(steps), {}});
        for (const auto& page : pages) {
            const fs::path path = folder / page.fileName;
            for (const std::string& text : page.crossedTexts) {
                std::fprintf(stderr, "demo_manual_figures: %s: a line or a text runs into %s\n",
                             page.fileName.c_str(), text.c_str());
                status = 1;
            }
            if (check) {
                if (fileText(path) == page.text) continue;
                std::fprintf(stderr, "demo_manual_figures: %s is not the one drawn now\n",
                             path.c_str());
                status = 1;
                continue;
            }
            std::ofstream out(path, std::ios::binary);
            out << page.text;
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
