#pragma once
// A sample launcher: turns toward the pointer; while the left mouse button is held it predicts, `rate`
// times a second, the flight of the projectile it would fire and draws it with its line; on release it
// fires a real projectile. The prediction launches its private copy through Launch, the very operation
// that launches the real projectile, so the drawn path and the flight start alike.
#include <tuple>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/runtime/Routine.h"
#include "engine/scene/Component.h"
#include "physics_prediction/PredictionRecord.h"

namespace engine {
class ComponentRegistry;
class LineRenderer;
class SceneDataCheck;
class Transform;
}  // namespace engine

namespace prediction {

class ProjectileShooter3D final : public engine::Behaviour {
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
  /// How the shot is predicted and drawn.
  struct PredictionProperty {
    /// Fixed physics steps per prediction run.
    int iterations = 40;
    /// Prediction runs per second while the button is held.
    int rate = 30;
    /// The polyline that shows the predicted path.
    engine::Ref<engine::LineRenderer> line;
    int Iterations() const { return iterations; }
    int Rate() const { return rate; }
    engine::LineRenderer* Line() const { return line.Get(); }
    static auto Fields() {
      return std::tuple{engine::Member("iterations", &PredictionProperty::iterations),
                        engine::Member("rate", &PredictionProperty::rate), engine::Member("line", &PredictionProperty::line)};
    }
  };

  /// The button every test below uses: the left mouse button.
  static constexpr engine::KeyCode Key = engine::KeyCode::Mouse0;

  /// Editor-set: the template to fire; it needs a 3D body on its root.
  engine::Ref<engine::GameObject> projectile;
  ForceData force;
  PredictionProperty prediction;

  /// The current template recording; none until the button is first pressed.
  const PredictionTimelineRef& Timeline() const { return _timeline; }
  /// The parent of every fired projectile, made on the first frame.
  engine::Transform* InstanceContainer() const { return _instanceContainer.Get(); }

  /// Turns the shooter toward the point under the pointer, at most 240 degrees per second.
  void LookAtMouse();
  /// Fires when the button went up this frame.
  void Shoot();
  /// Pushes `object` with `force` (turned into world space by the shooter) and puts it at the shooter.
  void Launch(engine::GameObject& object);
  /// Runs a prediction and draws the path, while the button is held.
  void Predict();

  void OnFirstFrame() override;
  void OnEveryFrame() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  engine::Routine Procedure();
  void CheckSceneData(engine::SceneDataCheck& check) const;

  PredictionTimelineRef _timeline;
  engine::Ref<engine::Transform> _instanceContainer;
};

}  // namespace prediction
