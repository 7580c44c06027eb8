// The use run: a trained network file applied to the TESTDATA range of a worksheet, the answers
// written into its RESULTS range as the new worksheet "results.wks" (by GETRANGE and PUTRANGE).
#pragma once

namespace use {

// One pass in the current directory, on the screen the environment left; every path ends by
// starting "center" in this program's place. Returns only when center cannot be started: the
// terminal is then restored, the reason is on standard error, and the status is a failure.
int runUse();

}  // namespace use
