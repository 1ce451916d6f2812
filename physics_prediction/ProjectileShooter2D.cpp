#include "physics_prediction/ProjectileShooter2D.h"

#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/runtime/Engine.h"
#include "physics_prediction/ShooterSteps.h"
#include "physics_prediction/TrajectoryPredictionDrawer.h"

namespace prediction {

void ProjectileShooter2D::OnFirstFrame() {
  _instanceContainer = &shooter::CreateContainer(GetEngine());
  StartRoutine(Procedure());
}

void ProjectileShooter2D::OnEveryFrame() {
  const engine::Input& input = GetEngine().GetInput();
  LookAtMouse();
  if (input.GetMouseButtonDown(shooter::ButtonOf(Key)))
    _timeline = PredictionSystem::Record::Templates::Add(*projectile, [this](engine::GameObject& o) { Launch(o); });
  if (input.GetMouseButtonUp(shooter::ButtonOf(Key))) PredictionSystem::Record::Templates::Remove(_timeline);
  Shoot();
}

void ProjectileShooter2D::LookAtMouse() {
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  if (!camera) return;
  const engine::Vec2 mouse = GetEngine().GetInput().MousePosition();
  const engine::Vec3 point = camera->ScreenToWorldPoint(engine::Vec3(mouse, 10));
  engine::Transform& t = GetTransform();
  const engine::Vec3 position = t.Position();
  const float angle = std::atan2(point.y - position.y, point.x - position.x) * engine::kRadToDeg;
  t.SetRotation(engine::AngleAxis(angle, engine::Vec3(0, 0, 1)));
}

engine::Routine ProjectileShooter2D::Procedure() {
  for (;;) {
    co_await engine::Wait{shooter::PredictionPeriod(prediction.rate)};
    Predict();
  }
}

void ProjectileShooter2D::Predict() {
  if (!GetEngine().GetInput().GetMouseButton(shooter::ButtonOf(Key))) return;
  PredictionSystem::Simulate(prediction.iterations);
  TrajectoryPredictionDrawer::ShowAll();
  shooter::DrawTimeline(prediction.Line(), _timeline.get());
}

void ProjectileShooter2D::Shoot() {
  if (!GetEngine().GetInput().GetMouseButtonUp(shooter::ButtonOf(Key))) return;
  if (engine::LineRenderer* line = prediction.Line()) line->SetPositionCount(0);
  Launch(shooter::FireCopy(GetEngine(), *projectile, InstanceContainer()));
  TrajectoryPredictionDrawer::HideAll();
}

void ProjectileShooter2D::Launch(engine::GameObject& object) {
  engine::Transform& self = GetTransform();
  // Without a body there is nothing to push (the scene check reports it); the object is still placed.
  if (engine::Rigidbody2D* body = object.GetComponent<engine::Rigidbody2D>()) {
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
  registry.Add<ProjectileShooter2D>("ProjectileShooter2D")
      .Field("projectile", &ProjectileShooter2D::projectile, engine::FieldFlags::Required)
      .Field("force", &ProjectileShooter2D::force)
      .Field("prediction", &ProjectileShooter2D::prediction)
      .Check(&ProjectileShooter2D::CheckSceneData);
}

}  // namespace prediction
