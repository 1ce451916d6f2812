#pragma once
// A drawn frame read back for pixel checks, addressed in screen pixels from the bottom-left like the
// engine's screen.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

struct Rgb {
  int r = 0, g = 0, b = 0;
  /// Within `tolerance` (0..255) on every channel.
  bool Near(Rgb o, int tolerance = 4) const {
    return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
  }
  static Rgb Of(engine::Color c) { return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)}; }
};

struct FrameImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top

  /// The pixel at column x, row y counted from the bottom.
  Rgb At(int x, int y) const {
    std::size_t i = (std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  /// How many pixels inside `r` (pixels, bottom-left origin) satisfy `test`.
  template <class Test>
  int Count(const engine::Rect& r, Test test) const {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
      for (int x = int(r.x); x < int(r.x + r.width); ++x)
        if (Inside(x, y) && test(At(x, y))) ++n;
    return n;
  }
};
