// The terminal host beyond the host contract: starting it on a given terminal, for benchmarks,
// and what a cell of the model looks like there, for tests.
#pragma once

#include "console/screen_model.h"

#include <cstdio>

namespace console::terminal {

// The character the terminal shows for the cell (row, column) of the model: its code page 437
// character, or on the graphics page the braille dots of its pixels where no text was written.
wchar_t shownCharacter(const ScreenModel& model, int row, int column);

// Starts the host on the terminal of `output` and `input` (begin uses standard output and input).
void beginOn(std::FILE* output, std::FILE* input, bool monochromeRequested);

}  // namespace console::terminal
