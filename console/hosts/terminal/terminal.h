// The terminal host beyond the host contract: starting it on a given terminal, for benchmarks.
#pragma once

#include <cstdio>

namespace console::terminal {

// Starts the host on the terminal of `output` and `input` (begin uses standard output and input).
void beginOn(std::FILE* output, std::FILE* input, bool monochromeRequested);

}  // namespace console::terminal
