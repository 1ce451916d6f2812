/*
 * Each fixed step measures how far the object has moved from its start along the axis, picks a
 * direction and sets that velocity on its 3D and 2D bodies, if present.
 */
#include "physics_prediction/PatrolMover.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/Transform.h"

namespace prediction {

void PatrolMover::OnCreate() { _start = GetTransform().Position(); }

void PatrolMover::OnFixedStep() {
  const engine::Vec3 unit = engine::Normalized(axis);
  const float offset = glm::dot(GetTransform().Position() - _start, unit);
  // Between the limits the direction is kept: with distance 3, an offset of 3.1 sends it back
  // until -3.
  if (offset >= distance) _direction = -1;
  else if (offset <= -distance) _direction = 1;
  const engine::Vec3 velocity = unit * speed * _direction;
  if (auto* body = GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetVelocity(engine::Vec2(velocity.x, velocity.y));
}

void PatrolMover::Register(engine::ComponentRegistry& registry) {
  registry.Add<PatrolMover>("PatrolMover")
      .Field("axis", &PatrolMover::axis)
      .Field("speed", &PatrolMover::speed)
      .Field("distance", &PatrolMover::distance);
}

}  // namespace prediction
