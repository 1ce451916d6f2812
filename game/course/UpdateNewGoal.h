#pragma once
// A trigger that advances the follower camera's goal once, when the first ball or clone enters.
#include "game/course/BallTrigger.h"

namespace game {

class UpdateNewGoal : public BallTrigger {
 private:
  bool _ballPassed = false;

 public:
  /// Whether a ball has passed and the trigger is spent.
  bool BallPassed() const { return _ballPassed; }
  static void Register(engine::ComponentRegistry& registry);

 private:
  void OnBallEntered() override;
};

}  // namespace game
