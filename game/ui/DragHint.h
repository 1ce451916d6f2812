#pragma once
// The tutorial's pointing hand: it sweeps sideways along the drag that aims the ball, `distance`
// canvas units either side of where the layout put it, and back, without end.
#include "engine/core/Math.h"
#include "engine/runtime/Engine.h"

namespace game {

class DragHint : public engine::Behaviour {
 public:
  float distance = 220;
  /// Seconds of one sweep across.
  float seconds = 0.9f;

  void OnEveryFrame() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  bool _placed = false;
  engine::Vec3 _middle{0};
  float _time = 0;
};

}  // namespace game
