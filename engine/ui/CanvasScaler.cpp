/*
 * Derives a canvas's scale factor by comparing the screen with the reference size on each axis.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactor(Vec2 screenSize) const {
  if (!(screenSize.x > 0 && screenSize.y > 0 && referenceResolution.x > 0 && referenceResolution.y > 0)) return 1;
  const float byWidth = screenSize.x / referenceResolution.x;
  const float byHeight = screenSize.y / referenceResolution.y;
  if (screenMatchMode == ScreenMatchMode::Expand) return std::min(byWidth, byHeight);
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms makes opposite ratios cancel: 2 by width and 0.5 by height at match 0.5
  // give 1, where a plain average gives 1.25.
  float logWidth = std::log2(byWidth);
  float logHeight = std::log2(byHeight);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine
