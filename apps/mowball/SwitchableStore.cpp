/*
 * Copies the known progress values from the current store into a new memory store, then points the
 * handle at it, so callers holding the SwitchableStore need not change.
 */
#include "SwitchableStore.h"

#include "game/flow/ProgressKeys.h"

namespace mowball {

void SwitchableStore::SwitchToMemoryCopy() {
  using game::ProgressDefaults;
  using game::ProgressKeys;
  auto copy = engine::OpenMemoryStore();
  // Keys are copied one by one, so a new progress key needs its own line here to reach the copy.
  copy->SetFloat(ProgressKeys::playerMoney, _store->GetFloat(ProgressKeys::playerMoney, ProgressDefaults::playerMoney));
  copy->SetFloat(ProgressKeys::moneyDelta, _store->GetFloat(ProgressKeys::moneyDelta, ProgressDefaults::moneyDelta));
  copy->SetInt(ProgressKeys::incomeUpgradePrice,
               _store->GetInt(ProgressKeys::incomeUpgradePrice, ProgressDefaults::incomeUpgradePrice));
  copy->SetInt(ProgressKeys::ballUpgradePrice, _store->GetInt(ProgressKeys::ballUpgradePrice, ProgressDefaults::ballUpgradePrice));
  copy->SetInt(ProgressKeys::cloneDelta, _store->GetInt(ProgressKeys::cloneDelta, ProgressDefaults::cloneDelta));
  copy->SetInt(ProgressKeys::tutorial, _store->GetInt(ProgressKeys::tutorial, ProgressDefaults::tutorial));
  copy->SetInt(ProgressKeys::lastScene, _store->GetInt(ProgressKeys::lastScene, ProgressDefaults::lastScene));
  // Must come before the assignment, which would otherwise destroy the old store.
  static_cast<void>(_store.release());  // deliberately kept open and unused (see the header)
  _store = std::move(copy);
}

}  // namespace mowball
