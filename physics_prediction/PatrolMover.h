#pragma once
// Moves the body on its object back and forth along a world axis at a steady speed, turning round
// `distance` units either side of where it started. The sample scenes use it for a moving obstacle
// whose predicted path a drawer shows; copies lose it, so a clone carries on in a straight line.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class ComponentRegistry;
}

namespace prediction {

class PatrolMover final : public engine::Behaviour {
 public:
  /// Editor-set: the world direction of travel (need not be unit length), the speed in units per
  /// second and how far either side of the start the body goes.
  engine::Vec3 axis{1, 0, 0};
  float speed = 2;
  float distance = 3;

  void OnCreate() override;
  void OnFixedStep() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  engine::Vec3 _start{0};
  float _direction = 1;
};

}  // namespace prediction
