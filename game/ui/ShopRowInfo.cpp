/*
 * Rebuilds one shop row's two texts every frame from the stored upgrade level, so a purchase shows
 * without any event. The row kind selects both the key to read and the price table whose length
 * bounds the level. The level is clamped before the maximum test and the display use it.
 */
#include "game/ui/ShopRowInfo.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"

namespace game {

void ShopRowInfo::OnEveryFrame() {
  engine::KeyValueStore& store = GetEngine().GetStore();
  const bool income = row == ShopRow::Income;
  const int stored = income ? store.GetInt(incomeUpgradePricePrefName, ProgressDefaults::incomeUpgradePrice)
                            : store.GetInt(ballUpgradePricePrefName, ProgressDefaults::ballUpgradePrice);
  const std::size_t length = income ? IncomeUpgradePrices.size() : CloneUpgradePrices.size();
  const int level = ClampUpgradeLevel(stored, length);
  std::string next = "MAX";
  if (!IsMaxUpgradeLevel(level, length)) {
    // The clone row shows the total after buying, not the step: a stored 5 gives "6 clones".
    next = income ? "+0.1 per clone"
                  : std::to_string(ClampCloneCount(store.GetInt(cloneDeltaPrefName, ProgressDefaults::cloneDelta)) + 1) +
                        " clones";
  }
  // Levels are stored from 0 but shown from 1, so the income row's last level, 3, reads "LEVEL 4".
  if (engine::Text* t = levelText.Get()) t->text = "LEVEL " + std::to_string(level + 1);
  if (engine::Text* t = nextText.Get()) t->text = next;
}

void ShopRowInfo::Register(engine::ComponentRegistry& registry) {
  registry.Add<ShopRowInfo>("ShopRowInfo")
      .Field("row", &ShopRowInfo::row)
      .Field("levelText", &ShopRowInfo::levelText)
      .Field("nextText", &ShopRowInfo::nextText)
      .Field("incomeUpgradePricePrefName", &ShopRowInfo::incomeUpgradePricePrefName)
      .Field("ballUpgradePricePrefName", &ShopRowInfo::ballUpgradePricePrefName)
      .Field("cloneDeltaPrefName", &ShopRowInfo::cloneDeltaPrefName);
}

}  // namespace game
