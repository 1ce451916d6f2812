#pragma once
// Writes to the log when the body it sits on starts moving and where it comes to rest, so a headless
// run of a demo shows what the input did: "Ball: starts moving at frame 131 from (0.00, 0.50, 0.00)".
#include "engine/runtime/Engine.h"

namespace game {

class BallMotionLog : public engine::Behaviour {
 public:
  /// Speed (m/s) above which a resting body counts as moving.
  float movingSpeed = 0.5f;
  /// Speed (m/s) below which a moving body counts as resting.
  float restingSpeed = 0.05f;

  void OnAfterAllUpdates() override;

  static void Register(engine::ComponentRegistry& registry);
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  bool _moving = false;
};

}  // namespace game
