#pragma once
// A trigger at the foot of the final ramp: every ball or clone entering it closes aiming and
// launching for the rest of the level.
#include "game/course/BallTrigger.h"

namespace game {

class RampStart : public BallTrigger {
 public:
  static void Register(engine::ComponentRegistry& registry);

 private:
  void OnBallEntered() override;
};

}  // namespace game
