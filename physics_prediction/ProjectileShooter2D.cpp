/*
 * Aims a launcher at the pointer within the x-y plane and launches objects with a 2D push. The
 * same Launch serves the previewed copy and the fired projectile, so a change to it moves both
 * paths together. A projectile without a body is reported by the scene data check, not at launch.
 */
#include "physics_prediction/ProjectileShooter2D.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"

namespace prediction {

void ProjectileShooter2D::LookAtMouse() {
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  if (!camera) return;
  const engine::Vec2 mouse = GetEngine().GetInput().MousePosition();
  const engine::Vec3 point = camera->ScreenToWorldPoint(engine::Vec3(mouse, 10));
  engine::Transform& t = GetTransform();
  const engine::Vec3 position = t.Position();
  // A pointer 3 right and 3 up of the shooter gives atan2(3, 3), or 45 degrees; z plays no part.
  const float angle = std::atan2(point.y - position.y, point.x - position.x) * engine::kRadToDeg;
  t.SetRotation(engine::AngleAxis(angle, engine::Vec3(0, 0, 1)));
}

void ProjectileShooter2D::Launch(engine::GameObject& object) {
  engine::Transform& self = GetTransform();
  // Without a body there is nothing to push (the build check reports it); the object is still placed.
  if (engine::Rigidbody2D* body = object.GetComponent<engine::Rigidbody2D>()) {
    // The push turns with the shooter; the 2D body takes x and y, so any z is dropped.
    const engine::Vec3 push = self.TransformVector(engine::Vec3(force.vector, 0));
    body->AddForce(engine::Vec2(push.x, push.y), force.mode);
  }
  object.GetTransform().SetPositionAndRotation(self.Position(), self.Rotation());
}

void ProjectileShooter2D::CheckSceneData(engine::SceneDataCheck& check) const {
  const engine::GameObject* p = projectile.Get();
  if (!p) check.Problem("projectile: no projectile to fire");
  else if (!p->GetComponent<engine::Rigidbody2D>())
    check.Problem("projectile: '" + p->Name() + "' has no Rigidbody2D on its root to push");
}

void ProjectileShooter2D::Register(engine::ComponentRegistry& registry) {
  auto builder = registry.Add<ProjectileShooter2D>("ProjectileShooter2D");
  RegisterCommon(builder).Field("force", &ProjectileShooter2D::force);
  RegisterPrediction(builder).Check(&ProjectileShooter2D::CheckSceneData);
}

}  // namespace prediction
