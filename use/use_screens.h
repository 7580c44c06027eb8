// USE's own screen piece. USE has no screen of its own: it draws into the environment's frame
// and shows the environment's boxes; only its status-line banner is its own.
#pragma once

namespace use {

// The status line's banner (row 24, columns 2-79, black on white); columns 1 and 80 kept.
void drawRangeBanner();

}  // namespace use
