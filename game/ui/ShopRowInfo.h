#pragma once
// The words of one upgrade shop row: the row's current level and what its next purchase gives
// ("+0.1 per clone", "6 clones"), or "MAX" once nothing is left to buy. Read from the store every frame.
#include <string>

#include "engine/core/EnumValues.h"
#include "engine/runtime/Engine.h"
#include "game/flow/ProgressKeys.h"

namespace engine {
class Text;
}

namespace game {

enum class ShopRow { Income = 0, Clones = 1 };

}  // namespace game

template <>
struct engine::EnumValues<game::ShopRow> {
  static constexpr game::ShopRow list[] = {game::ShopRow::Income, game::ShopRow::Clones};
};

namespace game {

class ShopRowInfo : public engine::Behaviour {
 public:
  ShopRow row = ShopRow::Income;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> nextText;
  std::string incomeUpgradePricePrefName{ProgressKeys::incomeUpgradePrice};
  std::string ballUpgradePricePrefName{ProgressKeys::ballUpgradePrice};
  std::string cloneDeltaPrefName{ProgressKeys::cloneDelta};

  void OnEveryFrame() override;

  static void Register(engine::ComponentRegistry& registry);
};

}  // namespace game
