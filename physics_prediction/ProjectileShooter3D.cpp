#include "physics_prediction/ProjectileShooter3D.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/runtime/Engine.h"
#include "physics_prediction/ShooterSteps.h"
#include "physics_prediction/TrajectoryPredictionDrawer.h"

namespace prediction {

namespace {
constexpr float kMaxTurnDegreesPerSecond = 240;
}

void ProjectileShooter3D::OnFirstFrame() {
  _instanceContainer = &shooter::CreateContainer(GetEngine());
  StartRoutine(Procedure());
}

void ProjectileShooter3D::OnEveryFrame() {
  const engine::Input& input = GetEngine().GetInput();
  LookAtMouse();
  if (input.GetMouseButtonDown(shooter::ButtonOf(Key)))
    _timeline = PredictionSystem::Record::Templates::Add(*projectile, [this](engine::GameObject& o) { Launch(o); });
  if (input.GetMouseButtonUp(shooter::ButtonOf(Key))) PredictionSystem::Record::Templates::Remove(_timeline);
  Shoot();
}

void ProjectileShooter3D::LookAtMouse() {
  engine::Engine& engine = GetEngine();
  engine::Camera* camera = engine::Camera::Main(engine);
  if (!camera) return;
  engine::RaycastHit hit;
  if (!engine::GetPhysics3D(engine).Raycast(camera->ScreenPointToRay(engine.GetInput().MousePosition()), hit)) return;
  engine::Transform& t = GetTransform();
  const engine::Quat target = engine::LookRotation(hit.point - t.Position(), engine::Vec3(0, 1, 0));
  t.SetRotation(engine::RotateTowards(t.Rotation(), target, kMaxTurnDegreesPerSecond * engine.GetTime().DeltaTime()));
}

engine::Routine ProjectileShooter3D::Procedure() {
  for (;;) {
    co_await engine::Wait{shooter::PredictionPeriod(prediction.rate)};
    Predict();
  }
}

void ProjectileShooter3D::Predict() {
  if (!GetEngine().GetInput().GetMouseButton(shooter::ButtonOf(Key))) return;
  PredictionSystem::Simulate(prediction.iterations);
  TrajectoryPredictionDrawer::ShowAll();
  shooter::DrawTimeline(prediction.Line(), _timeline.get());
}

void ProjectileShooter3D::Shoot() {
  if (!GetEngine().GetInput().GetMouseButtonUp(shooter::ButtonOf(Key))) return;
  if (engine::LineRenderer* line = prediction.Line()) line->SetPositionCount(0);
  Launch(shooter::FireCopy(GetEngine(), *projectile, InstanceContainer()));
  TrajectoryPredictionDrawer::HideAll();
}

void ProjectileShooter3D::Launch(engine::GameObject& object) {
  engine::Transform& self = GetTransform();
  // Without a body there is nothing to push (the scene check reports it); the object is still placed.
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
  registry.Add<ProjectileShooter3D>("ProjectileShooter3D")
      .Field("projectile", &ProjectileShooter3D::projectile, engine::FieldFlags::Required)
      .Field("force", &ProjectileShooter3D::force)
      .Field("prediction", &ProjectileShooter3D::prediction)
      .Check(&ProjectileShooter3D::CheckSceneData);
}

}  // namespace prediction
