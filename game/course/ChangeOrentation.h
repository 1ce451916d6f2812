#pragma once
// A trigger that tells every ball to switch its aim orientation to 1 when a ball or clone enters.
#include "game/course/BallTrigger.h"

namespace game {

class ChangeOrentation : public BallTrigger {
 public:
  /// Set in course data; the trigger always announces 1.
  int orientation = 0;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void OnBallEntered() override;
};

}  // namespace game
