#pragma once
// Draws the predicted path of the marked object it sits on: records that object and, after every run,
// puts a line through the recorded positions. All drawers are shown or hidden together with ShowAll and
// HideAll. Copies lose the drawer when they are stripped.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "physics_prediction/PredictionEvent.h"
#include "physics_prediction/PredictionRecord.h"

namespace engine {
class ComponentRegistry;
class LineRenderer;
}  // namespace engine

namespace prediction {

class PredictionObject;

class TrajectoryPredictionDrawer final : public engine::Behaviour {
 public:
  /// Editor-set: the line that shows the path.
  engine::Ref<engine::LineRenderer> line;

  /// Raised by ShowAll and HideAll; every registered drawer shows or hides its line.
  static inline PredictionEvent<> OnShowAll;
  static inline PredictionEvent<> OnHideAll;

  /// The marked object on the same object (none on a copy).
  PredictionObject* Target() const { return _target.Get(); }
  /// The recording of Target, from the first frame on.
  const PredictionTimelineRef& Timeline() const { return _timeline; }
  /// True when the drawer was created as part of a copy.
  bool IsClone() const { return _isClone; }

  void Show();
  void Hide();
  /// Whether the line is enabled; setting it shows or hides.
  bool Visibile() const;
  void SetVisibile(bool visible);
  static void ShowAll();
  static void HideAll();

  /// After every run: the line gets one point per recorded position. Its visibility is left alone.
  void PredictionSimulateCallback(int iterations);

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  engine::Ref<PredictionObject> _target;
  PredictionTimelineRef _timeline;
  bool _isClone = false;
};

}  // namespace prediction
