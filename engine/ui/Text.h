#pragma once
// A line (or lines) of interface text inside its object's rectangle.
#include <string>

#include "engine/core/EnumValues.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class TextAlignment {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

template <>
struct EnumValues<TextAlignment> {
  static constexpr TextAlignment list[] = {
      TextAlignment::UpperLeft,  TextAlignment::UpperCenter,  TextAlignment::UpperRight,
      TextAlignment::MiddleLeft, TextAlignment::MiddleCenter, TextAlignment::MiddleRight,
      TextAlignment::LowerLeft,  TextAlignment::LowerCenter,  TextAlignment::LowerRight};
};

class Text : public Behaviour {
 public:
  std::string text;
  Color color{0, 0, 0, 1};
  /// Glyph height in canvas units.
  int fontSize = 14;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  /// Whether the text's rectangle catches pointer presses.
  bool raycastTarget = true;
};

}  // namespace engine
