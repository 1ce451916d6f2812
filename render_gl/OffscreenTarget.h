#pragma once
// A framebuffer of its own (colour and depth) to draw into without a window of that size: screenshots
// of any size, tests and benchmarks.
#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

namespace render_gl {

class OffscreenTarget {
 public:
  /// Throws std::runtime_error when the driver cannot make a framebuffer of this size.
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  /// Draws from now on go here (until another framebuffer is bound).
  void Bind() const;
  /// The colour as RGBA bytes, rows from the top; finishes the drawing first.
  std::vector<std::uint8_t> Read() const;
  int Width() const { return _width; }
  int Height() const { return _height; }

 private:
  GLuint _framebuffer = 0, _color = 0, _depth = 0;
  int _width, _height;
};

}  // namespace render_gl
