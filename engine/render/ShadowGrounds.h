#pragma once
// Blob shadows as render data: for each shadow, its object and the ground below it. The renderer reads
// them and casts nothing itself; whoever knows the ground (the physics side, installed with the engine's
// modules) fills them when a frame is about to be drawn.
#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/EngineSystem.h"

namespace engine {

class Transform;

struct ShadowGround {
  const Transform* caster = nullptr;
  Vec3 point{0};   // the ground below the caster's centre
  Vec3 normal{0, 1, 0};
};

class ShadowGrounds : public EngineSystem {
 public:
  /// How far below a caster the ground may lie and still take its shadow.
  static constexpr float kFadeHeight = 6;
  /// The shadows of this frame, casters that have ground below them only.
  virtual const std::vector<ShadowGround>& Find() = 0;
};

}  // namespace engine
