/*
 * Pushes the body along the joystick's direction on each fixed step, until its ground speed in
 * that direction reaches the limit. Without a joystick or a body the step does nothing.
 */
#include "game/demos/JoystickRoller.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/physics3d/Rigidbody.h"
#include "game/common/SceneChecks.h"
#include "game/input/JoystickVelmar.h"

namespace game {

void JoystickRoller::OnFixedStep() {
  JoystickVelmar* stick = JoystickVelmar::Instance.Get();
  engine::Rigidbody* body = GetGameObject().GetComponent<engine::Rigidbody>();
  if (!stick || !body) return;
  const engine::Vec3 direction = stick->GetMoveDirection();
  const engine::Vec3 velocity = body->Velocity();
  // The stick stops pushing once the ball runs at maxSpeed along its direction.
  if (glm::dot(engine::Vec3(velocity.x, 0, velocity.z), direction) >= maxSpeed) return;
  // Only speed along the stick counts, so braking works at any speed: with a unit direction, a
  // ball rolling at 7 against the stick gives -7, below the limit of 6, and is still pushed.
  body->AddForce(direction * acceleration, engine::ForceMode::Acceleration);
}

void JoystickRoller::Register(engine::ComponentRegistry& registry) {
  registry.Add<JoystickRoller>("JoystickRoller")
      .Check(&JoystickRoller::CheckSceneData)
      .Field("acceleration", &JoystickRoller::acceleration)
      .Field("maxSpeed", &JoystickRoller::maxSpeed);
}

void JoystickRoller::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsBody(*this, check);
  // The joystick is reached through its static Instance and not through a field, so only a search
  // of the scene can show that it is absent.
  if (check.InScene() && !check.SceneHas("JoystickVelmar")) check.SceneProblem("the scene has no JoystickVelmar to roll the ball by");
}

}  // namespace game
