/*
 * Turns a launcher gradually toward what the pointer's ray hits and launches objects with a 3D
 * push. LookAtMouse needs both a main camera and a hit, and leaves the rotation alone when either
 * is absent. Launch reads the shooter's current rotation, so a shot fired in mid-turn goes where
 * the shooter faces, not yet where the pointer is.
 */
#include "physics_prediction/ProjectileShooter3D.h"

#include "engine/physics3d/Physics3D.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"

namespace prediction {

namespace {
constexpr float kMaxTurnDegreesPerSecond = 240;
}

void ProjectileShooter3D::LookAtMouse() {
  engine::Engine& engine = GetEngine();
  engine::Camera* camera = engine::Camera::Main(engine);
  if (!camera) return;
  engine::RaycastHit hit;
  if (!engine::GetPhysics3D(engine).Raycast(camera->ScreenPointToRay(engine.GetInput().MousePosition()), hit)) return;
  engine::Transform& t = GetTransform();
  const engine::Quat target = engine::LookRotation(hit.point - t.Position(), engine::Vec3(0, 1, 0));
  // Scaling by the frame time keeps the turn rate independent of the frame rate: a frame of 0.02 s
  // allows 240 * 0.02 = 4.8 degrees, and a half turn takes 0.75 s.
  t.SetRotation(engine::RotateTowards(t.Rotation(), target, kMaxTurnDegreesPerSecond * engine.GetTime().DeltaTime()));
}

void ProjectileShooter3D::Launch(engine::GameObject& object) {
  engine::Transform& self = GetTransform();
  // Without a body there is nothing to push (the build check reports it); the object is still placed.
  if (engine::Rigidbody* body = object.GetComponent<engine::Rigidbody>())
    body->AddForce(self.TransformVector(force.vector), force.mode);
  object.GetTransform().SetPositionAndRotation(self.Position(), self.Rotation());
}

void ProjectileShooter3D::CheckSceneData(engine::SceneDataCheck& check) const {
  const engine::GameObject* p = projectile.Get();
  if (!p) check.Problem("projectile: no projectile to fire");
  else if (!p->GetComponent<engine::Rigidbody>()) check.Problem("projectile: '" + p->Name() + "' has no Rigidbody on its root to push");
}

void ProjectileShooter3D::Register(engine::ComponentRegistry& registry) {
  auto builder = registry.Add<ProjectileShooter3D>("ProjectileShooter3D");
  RegisterCommon(builder).Field("force", &ProjectileShooter3D::force);
  RegisterPrediction(builder).Check(&ProjectileShooter3D::CheckSceneData);
}

}  // namespace prediction
