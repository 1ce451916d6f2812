#pragma once
// A filled rectangle in one colour, the size of its object's rectangle.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Image : public Behaviour {
 public:
  Color color;
  /// Whether the image catches pointer presses (an image on top hides the elements under it from the pointer).
  bool raycastTarget = true;
};

}  // namespace engine
