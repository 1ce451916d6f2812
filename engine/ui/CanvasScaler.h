#pragma once
// Sits beside a root Canvas on the screen and keeps an interface authored for one screen size laid out
// the same on any other: one canvas unit covers ScaleFactor() screen units, and the canvas's rectangle
// is the screen measured in canvas units. Drawing and pointer hit tests both go through the canvas's
// transform, so they agree at every size. World-space canvases are not scaled.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  /// The screen size the interface was authored for.
  Vec2 referenceResolution{1080, 1920};
  /// 0 scales with the width, 1 with the height; values between blend the two (geometrically).
  float matchWidthOrHeight = 0;

  /// Screen units per canvas unit on a screen of `screenSize`; 1 when either size is empty.
  float ScaleFactor(Vec2 screenSize) const;
};

}  // namespace engine
