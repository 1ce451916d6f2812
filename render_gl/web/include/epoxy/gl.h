#pragma once
// The renderer's GL entry points on the web: WebGL2 through emscripten's OpenGL ES 3.0 headers, which
// link the functions directly, so nothing is loaded at run time as on the desktop.
#include <GLES3/gl3.h>

/// WebGL2 is never desktop OpenGL: shaders take the "#version 300 es" line.
inline bool epoxy_is_desktop_gl() { return false; }
