#pragma once
// A filled rectangle the size of its object's rectangle: one colour, or a picture tinted by it.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Image : public Behaviour {
 public:
  Color color;
  /// A PNG under assets/ (for example "textures/bill.png") stretched over the rectangle; empty: flat colour.
  std::string sprite;
  /// Whether the image catches pointer presses (an image on top hides the elements under it from the pointer).
  bool raycastTarget = true;
};

}  // namespace engine
