// The range writer's tests: the test kit (worksheets built record by record and read back, scratch
// folders, whole files), runs of the real program, and names of table cases.
#pragma once

#include "testkit/files.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"

#include <string>
#include <vector>

namespace rwtest {

using namespace testkit;
using ScratchDir = testkit::ScratchFolder;

// The path of the putrange program the tests run.
const char* putrangeProgram();
// Runs putrange with args in dir, its output in dir/stdout.txt and dir/stderr.txt; a run that
// takes longer than a minute is ended (status 124).
int runPutrangeIn(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& input = "");

// A test-name suffix made of a case's description: letters and digits, "_" for the rest.
std::string caseName(const char* what);

}  // namespace rwtest
