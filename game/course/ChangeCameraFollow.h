#pragma once
// A trigger that switches the follower camera to its final way of following when a ball or
// clone enters.
#include "game/course/BallTrigger.h"

namespace game {

class ChangeCameraFollow : public BallTrigger {
 public:
  static void Register(engine::ComponentRegistry& registry);

 private:
  void OnBallEntered() override;
};

}  // namespace game
