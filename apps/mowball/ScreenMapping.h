#pragma once
// How a window maps onto the engine's screen. The engine sees a screen whose shorter side is 1080
// units, whatever the window's size in pixels: a portrait window is the 1080 x 1920 phone screen the
// game is authored for (and the headless runs use), so every distance counted in screen units (the
// touch pad's turn per unit of drag, the joystick's travel, interface layout) is the same in a
// 540-wide window as on a 1080-wide phone, and a recording replays headless unchanged.
#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace mowball {

inline constexpr float kScreenShortSide = 1080;

struct ScreenMapping {
  float windowWidth = 540, windowHeight = 960;  // window size in the window system's units (mouse coordinates)
  float scale = 2;                              // engine units per window unit

  static ScreenMapping ForWindow(int width, int height) {
    ScreenMapping m;
    m.windowWidth = float(std::max(width, 1));
    m.windowHeight = float(std::max(height, 1));
    m.scale = kScreenShortSide / std::min(m.windowWidth, m.windowHeight);
    return m;
  }
  int EngineWidth() const { return int(std::lround(windowWidth * scale)); }
  int EngineHeight() const { return int(std::lround(windowHeight * scale)); }
  /// A point in window units (origin top-left, y down) in engine units (origin bottom-left, y up).
  engine::Vec2 ToEngine(float x, float y) const { return {x * scale, (windowHeight - y) * scale}; }
};

}  // namespace mowball
