// The canvas scaler's factor: screen units per canvas unit for an interface authored at 1080 x 1920.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasScaler.h"

using namespace engine;

TEST(CanvasScaler, FactorFollowsWidthHeightOrTheirGeometricBlend) {
  struct Case {
    Vec2 screen;
    float match;
    float factor;
  };
  const Case cases[] = {
      {{1080, 1920}, 0, 1},              // the authored screen
      {{540, 960}, 0, 0.5f},             // half size, whichever side is matched
      {{540, 960}, 1, 0.5f},
      {{1920, 1080}, 0, 1920.0f / 1080}, // landscape matched by width: wider than the screen is tall
      {{1920, 1080}, 1, 1080.0f / 1920}, // matched by height: the whole layout fits the height
      {{1920, 1080}, 0.5f, 1},           // halfway in log space: sqrt(1.78 * 0.5625)
      {{1920, 1080}, 3, 1080.0f / 1920}, // the blend is clamped to [0, 1]
      {{0, 1920}, 0, 1},                 // an empty screen leaves units alone
  };
  for (const Case& c : cases) {
    CanvasScaler scaler;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ScaleFactor(c.screen), c.factor, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

// Expand keeps the whole authored rectangle on screen: the smaller of the width and height factors.
TEST(CanvasScaler, ExpandTakesTheSmallerFactorSoTheReferenceFitsTheScreen) {
  struct Case {
    Vec2 screen;
    float factor;
  };
  const Case cases[] = {
      {{1080, 1920}, 1},              // 16:9 portrait, the authored screen
      {{1080, 2400}, 1},              // 20:9: the width decides, the canvas is 2400 tall
      {{1080, 2520}, 1},              // 21:9
      {{1440, 3200}, 4.0f / 3},       // 20:9 at a higher density
      {{1080, 1440}, 0.75f},          // 4:3: the height decides, the canvas is 1440 wide
      {{1920, 1080}, 1080.0f / 1920}, // landscape
  };
  for (const Case& c : cases) {
    CanvasScaler scaler;
    scaler.screenMatchMode = ScreenMatchMode::Expand;
    scaler.matchWidthOrHeight = 1;  // not used in this mode
    EXPECT_NEAR(scaler.ScaleFactor(c.screen), c.factor, 1e-5f) << c.screen.x << "x" << c.screen.y;
  }
}
