#pragma once
// A burst of money sprites: while its object is active it makes ten copies of a sprite one after the
// other, flings each a short way out in the world's y-z plane, then sends them one by one to a target,
// where each is switched off on arrival. The burst runs once per component; creations, like
// departures, are at least 0.03 s apart.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Routine.h"
#include "game/common/LogOnce.h"

namespace game {

class MoneyExplosion : public engine::Behaviour {
 public:
  /// The sprite template that is copied.
  engine::Ref<engine::GameObject> moneySprite;
  /// Where the sprites fly to; its world position is read at each departure.
  engine::Ref<engine::GameObject> targetPosition;

  /// The created sprites not yet sent, oldest first.
  const std::vector<engine::Ref<engine::GameObject>>& MoneyList() const { return moneyList; }
  bool AllMoneyInCanvas() const { return _allMoneyInCanvas; }

  void OnEveryFrame() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void CreateMoney();
  void MoveMoney();
  engine::Routine ResetMoneyCreation();
  engine::Routine ResetMoneyMoving();

  std::vector<engine::Ref<engine::GameObject>> moneyList;
  bool _creating = false;
  bool _moving = false;
  bool _allMoneyInCanvas = false;

  LogOnce _noSprite;
  LogOnce _noTarget;
};

}  // namespace game
