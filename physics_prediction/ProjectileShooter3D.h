#pragma once
// The 3D sample launcher: turns toward the point under the pointer at most 240 degrees a second and
// pushes a projectile with a 3D body. The shared flow is ProjectileShooter's.
#include <tuple>

#include "engine/core/Math.h"
#include "engine/scene/FieldCodec.h"
#include "engine/physics3d/Rigidbody.h"
#include "physics_prediction/ProjectileShooter.h"

namespace engine {
class ComponentRegistry;
class SceneDataCheck;
}  // namespace engine

namespace prediction {

class ProjectileShooter3D final : public ProjectileShooter {
 public:
  /// The launch: a vector in the shooter's local frame and how it is applied.
  struct ForceData {
    engine::Vec3 vector{0, 3, 50};
    engine::ForceMode mode = engine::ForceMode::VelocityChange;
    ForceData() = default;
    ForceData(engine::Vec3 v, engine::ForceMode m) : vector(v), mode(m) {}
    engine::Vec3 Vector() const { return vector; }
    engine::ForceMode Mode() const { return mode; }
    static auto Fields() { return std::tuple{engine::Member("vector", &ForceData::vector), engine::Member("mode", &ForceData::mode)}; }
  };

  ForceData force;

  /// Casts a ray through the pointer into the main world; without a hit the rotation stays.
  void LookAtMouse() override;
  /// Pushes the 3D body on `object`'s root, then puts the object at the shooter.
  void Launch(engine::GameObject& object) override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void CheckSceneData(engine::SceneDataCheck& check) const;
};

}  // namespace prediction
