#pragma once
// A course seen from above, drawn offscreen by the renderer with a label beside each piece.
#include <ostream>

#include "Options.h"

namespace mowball {

/// Draws --map's scene from above into --out (PNG) and lists its pieces with their pixels; returns the
/// exit code. Needs a display (a real one or Xvfb) for the OpenGL context.
int RunMap(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace mowball
