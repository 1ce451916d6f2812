#pragma once
// The game in a window: SDL2 with an OpenGL 3.3 core context, live mouse, touch and keys (or scripted
// input), drawn by the renderer after each frame.
#include <ostream>
#include <string>

#include "Options.h"

namespace mowball {

/// Starts the window system; false with the reason in `why` when there is no display to open a window on.
bool StartWindowSystem(std::string& why);

/// The interface font: beside the executable's assets, else where the build found it.
std::string WindowFontPath();

/// Plays in a window until it is closed, Esc is pressed or --frames have run; returns the exit code.
/// The window system must have been started.
int RunWindow(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace mowball
