#pragma once
// An OpenGL 3.3 core context on a hidden window, for drawing offscreen (tests, benchmarks). Needs a
// display (a real one or Xvfb).
#include <string>

struct SDL_Window;

namespace render_gl {

class HiddenGlContext {
 public:
  /// Throws std::runtime_error with SDL's reason when there is no display or no OpenGL 3.3.
  HiddenGlContext();
  ~HiddenGlContext();
  HiddenGlContext(const HiddenGlContext&) = delete;
  HiddenGlContext& operator=(const HiddenGlContext&) = delete;
  /// The GL_RENDERER string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string RendererName() const;

 private:
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
};

}  // namespace render_gl
