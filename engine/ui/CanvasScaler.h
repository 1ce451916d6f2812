#pragma once
// Sits beside a root Canvas on the screen and keeps an interface authored for one screen size laid out
// the same on any other: one canvas unit covers ScaleFactor() screen units, and the canvas's rectangle
// is the screen measured in canvas units. Drawing and pointer hit tests both go through the canvas's
// transform, so they agree at every size. World-space canvases are not scaled.
#include "engine/core/EnumValues.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

/// How the factor follows a screen whose shape differs from the reference.
enum class ScreenMatchMode {
  /// Follows the width, the height or a blend of the two (`matchWidthOrHeight`).
  MatchWidthOrHeight = 0,
  /// The smaller of the two: the whole reference rectangle stays on screen, and the canvas grows along
  /// the screen's longer side (a tall phone gets a taller canvas, a landscape window a wider one).
  Expand = 1,
};
template <>
struct EnumValues<ScreenMatchMode> {
  static constexpr ScreenMatchMode list[] = {ScreenMatchMode::MatchWidthOrHeight, ScreenMatchMode::Expand};
};

class CanvasScaler : public Component {
 public:
  /// The screen size the interface was authored for.
  Vec2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  /// With MatchWidthOrHeight: 0 scales with the width, 1 with the height; values between blend the two
  /// (geometrically).
  float matchWidthOrHeight = 0;

  /// Screen units per canvas unit on a screen of `screenSize`; 1 when either size is empty.
  float ScaleFactor(Vec2 screenSize) const;
};

}  // namespace engine
