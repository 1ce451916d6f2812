#pragma once
// What both sample launchers share. The shooter turns toward the pointer; while the left mouse button
// is held it predicts, `rate` times a second, the flight of the projectile it would fire and draws it
// with its line; on release it fires a real projectile. The prediction launches its private copy
// through Launch, the very operation that launches the real projectile, so the drawn path and the
// flight start alike. ProjectileShooter3D and ProjectileShooter2D differ only in how they aim and push.
#include <tuple>

#include "engine/core/Ref.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodec.h"
#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Component.h"
#include "physics_prediction/PredictionRecord.h"

namespace engine {
class Transform;
}  // namespace engine

namespace prediction {

class ProjectileShooter : public engine::Behaviour {
 public:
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

  /// Editor-set: the template to fire; it needs the body its shooter pushes on its root.
  engine::Ref<engine::GameObject> projectile;
  PredictionProperty prediction;

  /// The current template recording; none until the button is first pressed.
  const PredictionTimelineRef& Timeline() const { return _timeline; }
  /// The parent of every fired projectile, made on the first frame.
  engine::Transform* InstanceContainer() const { return _instanceContainer.Get(); }

  /// Turns the shooter toward the pointer.
  virtual void LookAtMouse() = 0;
  /// Pushes `object` with the shooter's force (turned into world space by the shooter) and puts it at
  /// the shooter.
  virtual void Launch(engine::GameObject& object) = 0;
  /// Fires when the button went up this frame.
  void Shoot();
  /// Runs a prediction and draws the path, while the button is held.
  void Predict();

  void OnFirstFrame() override;
  /// Aims, makes the template recording on a press, removes it on a release, then shoots.
  void OnEveryFrame() override;
  /// Removes the current template recording.
  void OnDestroy() override;

 protected:
  /// The fields both shooters share, for a derived type's registration.
  template <class T>
  static engine::ComponentTypeBuilder<T>& RegisterCommon(engine::ComponentTypeBuilder<T>& b) {
    return b.Field("projectile", static_cast<engine::Ref<engine::GameObject> T::*>(&ProjectileShooter::projectile),
                   engine::FieldFlags::Required);
  }
  template <class T>
  static engine::ComponentTypeBuilder<T>& RegisterPrediction(engine::ComponentTypeBuilder<T>& b) {
    return b.Field("prediction", static_cast<PredictionProperty T::*>(&ProjectileShooter::prediction));
  }

 private:
  /// Runs Predict every 1/`rate` seconds, from the first frame on.
  engine::Routine Procedure();

  PredictionTimelineRef _timeline;
  engine::Ref<engine::Transform> _instanceContainer;
};

}  // namespace prediction
