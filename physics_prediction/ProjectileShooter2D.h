#pragma once
// The 2D sample launcher: faces the pointer at once by turning about the world Z axis and pushes a
// projectile with a 2D body along its own x and y axes. The shared flow is ProjectileShooter's.
#include <tuple>

#include "engine/core/Math.h"
#include "engine/scene/FieldCodec.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "physics_prediction/ProjectileShooter.h"

namespace engine {
class ComponentRegistry;
class SceneDataCheck;
}  // namespace engine

namespace prediction {

class ProjectileShooter2D final : public ProjectileShooter {
 public:
  /// The launch: a vector in the shooter's local frame and how it is applied.
  struct ForceData {
    engine::Vec2 vector{50, 3};
    engine::ForceMode2D mode = engine::ForceMode2D::Impulse;
    ForceData() = default;
    ForceData(engine::Vec2 v, engine::ForceMode2D m) : vector(v), mode(m) {}
    engine::Vec2 Vector() const { return vector; }
    engine::ForceMode2D Mode() const { return mode; }
    static auto Fields() { return std::tuple{engine::Member("vector", &ForceData::vector), engine::Member("mode", &ForceData::mode)}; }
  };

  ForceData force;

  /// Faces the point under the pointer 10 units in front of the main camera.
  void LookAtMouse() override;
  /// Pushes the 2D body on `object`'s root, then puts the object at the shooter.
  void Launch(engine::GameObject& object) override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void CheckSceneData(engine::SceneDataCheck& check) const;
};

}  // namespace prediction
