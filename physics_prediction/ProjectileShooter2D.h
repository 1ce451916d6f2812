#pragma once
// The 2D sample launcher: as ProjectileShooter3D, for a projectile with a 2D body. It turns about the
// world Z axis to face the pointer at once, and pushes along its own x and y axes.
#include <tuple>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Rigidbody2D.h"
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

class ProjectileShooter2D final : public engine::Behaviour {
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

  /// Editor-set: the template to fire; it needs a 2D body on its root.
  engine::Ref<engine::GameObject> projectile;
  ForceData force;
  PredictionProperty prediction;

  /// The current template recording; none until the button is first pressed.
  const PredictionTimelineRef& Timeline() const { return _timeline; }
  /// The parent of every fired projectile, made on the first frame.
  engine::Transform* InstanceContainer() const { return _instanceContainer.Get(); }

  /// Turns the shooter about the world Z axis toward the pointer (10 units in front of the camera).
  void LookAtMouse();
  /// Fires when the button went up this frame.
  void Shoot();
  /// Pushes `object`'s 2D body with `force` (turned into world space by the shooter) and puts it at the shooter.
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
