#pragma once
// A scale pop of one object: it jumps to a share of its resting scale and springs back with an
// overshoot. The resting scale is taken at the first pop, so pops that overlap never compound.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"

namespace game {

class ScalePop {
 public:
  /// Pops `target` from `from` times its resting scale back to it over `seconds`.
  void Play(engine::Engine& engine, engine::GameObject& target, float from, float seconds);

 private:
  engine::Ref<engine::GameObject> _target;
  engine::Vec3 _rest{1};
  int _tween = 0;
};

}  // namespace game
