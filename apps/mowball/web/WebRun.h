#pragma once
// The game on a web page: WebGL2 on the page's canvas, live mouse and touch (or scripted input), one
// frame per animation frame of the browser, progress in the browser's IndexedDB.
#include <ostream>

#include "apps/mowball/Options.h"

namespace mowball {

/// Starts the game on the page and returns at once; the browser's animation frames run it from there.
/// Returns non-zero when it cannot start (no WebGL2 context, a bad option).
int RunWebPage(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace mowball
