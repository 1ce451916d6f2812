#pragma once
// The tutorial's pointing hand: from its first frame it slides sideways along the drag that aims the
// ball, `distance` canvas units each way, and back, without end.
#include "engine/runtime/Engine.h"

namespace game {

class DragHint : public engine::Behaviour {
 public:
  float distance = 220;
  /// Seconds of one sweep across.
  float seconds = 0.9f;

  void OnFirstFrame() override;

  static void Register(engine::ComponentRegistry& registry);
};

}  // namespace game
