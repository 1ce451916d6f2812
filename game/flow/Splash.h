#pragma once
// The boot scene's component: initialises analytics, then a second later loads the level to play.
#include "engine/runtime/Engine.h"
#include "game/common/LogOnce.h"

namespace game {

class Splash : public engine::Behaviour {
 public:
  void OnFirstFrame() override;
  /// Loads the stored level to resume ("lastScene", default 1); one that is not a level of the build
  /// loads the first level instead.
  void StartGame();

  static void Register(engine::ComponentRegistry& registry);

 private:
  LogOnce _badLastScene;
  LogOnce _noLevels;
};

}  // namespace game
