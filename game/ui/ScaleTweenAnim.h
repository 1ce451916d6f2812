#pragma once
// Makes its object pulse: from its first frame on, its scale swings linearly between what it was and
// 1.2 and back, one second each way, without end.
#include "engine/runtime/Engine.h"

namespace game {

class ScaleTweenAnim : public engine::Behaviour {
 public:
  void OnFirstFrame() override;

  static void Register(engine::ComponentRegistry& registry);
};

}  // namespace game
