// The path of one's own data from a worksheet XOR.WKS with the ranges TRAINDATA (two inputs, one
// output, four records), TESTDATA (the questions 1 1, 0 1, 0 0, 1 0) and RESULTS, in the current
// folder, for the tests that make such a worksheet in different ways.
#pragma once

namespace environment_test {

// create makes XOR.NET from TRAINDATA, train trains it, USE answers TESTDATA into results.wks
// (center a stand-in), and getrange's RESULTS as CSV is near 0, 1, 0, 1; a failure or a skip
// (getrange or putrange not built) is the calling test's.
void expectTheAnswersOfXor();

}  // namespace environment_test
