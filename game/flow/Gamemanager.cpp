/*
 * Connects the hub's events to the level run and the stored economy. Enabling the component
 * subscribes its handlers and disabling removes them. A cloner hit sets a flag that the next
 * after-shoot check reads and clears, so a launch's hits must arrive before its check. The upgrade
 * handlers keep no copy of money or levels here: they read and write the store, then sync it. Both
 * level handlers hand a build index to Load, which checks its range.
 */
#include "game/flow/Gamemanager.h"

#include "engine/store/KeyValueStore.h"
#include "game/common/SceneChecks.h"
#include "game/flow/EventsManager.h"

namespace game {

namespace {
constexpr const char* kNoHub = "shot and game-over events are not raised";
}  // namespace

void Gamemanager::OnEnable() { Subscriptions::Subscribe(*this); }

void Gamemanager::OnDisable() { Subscriptions::Unsubscribe(*this); }

void Gamemanager::OnEveryFrame() {
  if (!GetEngine().GetInput().GetMouseButtonUp(0)) return;
  if (EventsManager* hub = EventsManager::Reach(*this, _missingHub, kNoHub)) hub->FirstShot();
}

void Gamemanager::ClonerBallHited(engine::GameObject*) { _cloneCreated = true; }

// Misses add up, and a successful launch leaves _fails as it is. With allowedFails at 3, the
// results miss, hit, miss, miss raise game over at the fourth check.
void Gamemanager::CloneCheck() {
  if (!_cloneCreated) ++_fails;
  if (_fails >= allowedFails) {
    if (EventsManager* hub = EventsManager::Reach(*this, _missingHub, kNoHub)) hub->GameOver();
  }
  // Cleared on every check, so one hit cannot vouch for the following launch too.
  _cloneCreated = false;
}

void Gamemanager::IncomeUpgrade() {
  engine::KeyValueStore& store = GetEngine().GetStore();
  const int level = ClampUpgradeLevel(store.GetInt(incomeUpgradePricePrefName, ProgressDefaults::incomeUpgradePrice),
                                      _incomeUpgradePrices.size());
  if (IsMaxUpgradeLevel(level, _incomeUpgradePrices.size())) return;
  store.SetInt(incomeUpgradePricePrefName, level + 1);
  const float money = store.GetFloat(playerMoneyPrefName, ProgressDefaults::playerMoney);
  // The price comes from the level read before the increment: at level 1 with 50 money, level 2 is
  // stored, 20 is charged and 30 remains.
  store.SetFloat(playerMoneyPrefName, FiniteSum(money, -_incomeUpgradePrices[std::size_t(level)]));
  const float income = store.GetFloat(moneyDeltaPrefName, ProgressDefaults::moneyDelta);
  store.SetFloat(moneyDeltaPrefName, FiniteSum(income, 0.1f));
  store.Sync();  // a purchase survives a power cut
}

void Gamemanager::BallClonerUpgrade() {
  engine::KeyValueStore& store = GetEngine().GetStore();
  const int level = ClampUpgradeLevel(store.GetInt(ballUpgradePricePrefName, ProgressDefaults::ballUpgradePrice),
                                      _ballUpgradePrices.size());
  if (IsMaxUpgradeLevel(level, _ballUpgradePrices.size())) return;
  store.SetInt(ballUpgradePricePrefName, level + 1);
  const float money = store.GetFloat(playerMoneyPrefName, ProgressDefaults::playerMoney);
  store.SetFloat(playerMoneyPrefName, FiniteSum(money, -_ballUpgradePrices[std::size_t(level)]));
  const int clones = ClampCloneCount(store.GetInt(cloneDeltaPrefName, ProgressDefaults::cloneDelta));
  // After the clamp clones is at most 12, so a stored 5 becomes 6 and 12 stays 12.
  store.SetInt(cloneDeltaPrefName, clones < MaxClonesPerCloner ? clones + 1 : MaxClonesPerCloner);
  store.Sync();
}

void Gamemanager::NextLevel() {
  const int b = GetEngine().GetScenes().ActiveScene().BuildIndex();
  // With four scenes, index 2 leads to 3 and index 3 back to 1. A build of one scene also yields
  // 1, which Load turns down as out of range.
  const int n = GetEngine().GetScenes().SceneCountInBuildSettings();
  // A scene that is not part of the build (b = -1) has no successor; the first level follows it.
  Load(b >= 0 && b < n - 1 ? b + 1 : 1);
}

// An active scene outside the build reports -1, so Load warns and loads nothing.
void Gamemanager::RestartLevel() { Load(GetEngine().GetScenes().ActiveScene().BuildIndex()); }

void Gamemanager::Load(int buildIndex) {
  engine::SceneManager& scenes = GetEngine().GetScenes();
  if (buildIndex < 0 || buildIndex >= scenes.SceneCountInBuildSettings()) {
    _badBuild.Warn(*this, "cannot load build index " + std::to_string(buildIndex) + ": the build has " +
                              std::to_string(scenes.SceneCountInBuildSettings()) + " scenes");
    return;
  }
  scenes.LoadScene(buildIndex);
}

void Gamemanager::Register(engine::ComponentRegistry& registry) {
  registry.Add<Gamemanager>("Gamemanager")
      .Check(&Gamemanager::CheckSceneData)
      .Field("playerMoneyPrefName", &Gamemanager::playerMoneyPrefName)
      .Field("moneyDeltaPrefName", &Gamemanager::moneyDeltaPrefName)
      .Field("incomeUpgradePricePrefName", &Gamemanager::incomeUpgradePricePrefName)
      .Field("ballUpgradePricePrefName", &Gamemanager::ballUpgradePricePrefName)
      .Field("cloneDeltaPrefName", &Gamemanager::cloneDeltaPrefName)
      .Operation("IncomeUpgrade", &Gamemanager::IncomeUpgrade)
      .Operation("BallClonerUpgrade", &Gamemanager::BallClonerUpgrade)
      .Operation("NextLevel", &Gamemanager::NextLevel)
      .Operation("RestartLevel", &Gamemanager::RestartLevel);
}

void Gamemanager::CheckSceneData(engine::SceneDataCheck& check) const { checks::NeedsHub(check); }

}  // namespace game
