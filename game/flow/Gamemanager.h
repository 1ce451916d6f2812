#pragma once
// Drives one level run: turns every pointer release into the first-shot event, counts failed launches
// and declares game over, buys the two upgrades with stored money, and loads the next level or
// reloads the current one.
#include <array>
#include <string>

#include "engine/runtime/Engine.h"
#include "game/common/LogOnce.h"
#include "game/flow/EventsManager.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/SubscriptionTable.h"

namespace game {

class Gamemanager : public engine::Behaviour {
 public:
  /// Failed launches that end the run.
  int allowedFails = 3;
  std::string playerMoneyPrefName{ProgressKeys::playerMoney};
  std::string moneyDeltaPrefName{ProgressKeys::moneyDelta};
  std::string incomeUpgradePricePrefName{ProgressKeys::incomeUpgradePrice};
  std::string ballUpgradePricePrefName{ProgressKeys::ballUpgradePrice};
  std::string cloneDeltaPrefName{ProgressKeys::cloneDelta};

  /// Buys one income upgrade (+0.1 per clone) unless it is at its maximum.
  void IncomeUpgrade();
  /// Buys one clone upgrade (+1 clone per cloner ball) unless it is at its maximum.
  void BallClonerUpgrade();
  /// Loads the next level of the build, wrapping from the last level to build index 1.
  void NextLevel();
  /// Reloads the active level.
  void RestartLevel();

  void OnEnable() override;
  void OnDisable() override;
  void OnEveryFrame() override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies of this component's layout in the scene data.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  void ClonerBallHited(engine::GameObject* clone);
  void CloneCheck();
  void Load(int buildIndex);

  std::array<float, 4> _incomeUpgradePrices = IncomeUpgradePrices;
  std::array<float, 8> _ballUpgradePrices = CloneUpgradePrices;
  bool _cloneCreated = false;
  int _fails = 0;

  LogOnce _missingHub;
  LogOnce _badBuild;

 public:
  /// Hub handlers: subscribed in this order when enabled, removed when disabled.
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnClonerBallHit, &Gamemanager::ClonerBallHited>,
                                          Handle<EventsManager::OnCheckAfterShoot, &Gamemanager::CloneCheck>,
                                          Handle<EventsManager::OnNextLevel, &Gamemanager::NextLevel>,
                                          Handle<EventsManager::OnIncomeUpgrade, &Gamemanager::IncomeUpgrade>,
                                          Handle<EventsManager::OnBallClonerUpgrade, &Gamemanager::BallClonerUpgrade>,
                                          Handle<EventsManager::OnRestartLevel, &Gamemanager::RestartLevel>>;
};

}  // namespace game
