#pragma once
// A directional light shining along its object's forward (+Z) axis.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Light : public Behaviour {
 public:
  Color color;
  float intensity = 1;
};

}  // namespace engine
