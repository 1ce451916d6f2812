/*
 * Totals what the level brings in and writes both totals to their texts each frame. Money is
 * polled: the first frame records the stored balance, without which all saved money would count as
 * earned. Clones arrive through the hub event instead, so hits count only while the component is
 * enabled.
 */
#include "game/ui/LevelResult.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/ui/NumberFormat.h"

namespace game {

void LevelResult::OnEnable() { Subscriptions::Subscribe(*this); }
void LevelResult::OnDisable() { Subscriptions::Unsubscribe(*this); }

float LevelResult::StoredMoney() {
  return GetEngine().GetStore().GetFloat(playerMoneyPrefName, ProgressDefaults::playerMoney);
}

void LevelResult::OnFirstFrame() { _lastMoney = StoredMoney(); }

void LevelResult::ClonerBallHit(engine::GameObject*) {
  const int clones = ClampCloneCount(GetEngine().GetStore().GetInt(cloneDeltaPrefName, ProgressDefaults::cloneDelta));
  // The clamp lets negative counts through, so this test keeps the total from falling.
  if (clones > 0) _clones += clones;
}

void LevelResult::OnEveryFrame() {
  const float money = StoredMoney();
  if (money > _lastMoney) _earned += money - _lastMoney;
  // The baseline follows falls too: 10 to 13 earns 3, a purchase down to 11 earns nothing, then 12
  // earns 1 more.
  _lastMoney = money;
  if (engine::Text* t = earnedText.Get()) t->text = "+" + FormatFixed(_earned, 2);
  if (engine::Text* t = clonesText.Get()) t->text = std::to_string(_clones) + (_clones == 1 ? " clone" : " clones");
}

void LevelResult::Register(engine::ComponentRegistry& registry) {
  registry.Add<LevelResult>("LevelResult")
      .Field("earnedText", &LevelResult::earnedText)
      .Field("clonesText", &LevelResult::clonesText)
      .Field("playerMoneyPrefName", &LevelResult::playerMoneyPrefName)
      .Field("cloneDeltaPrefName", &LevelResult::cloneDeltaPrefName);
}

}  // namespace game
