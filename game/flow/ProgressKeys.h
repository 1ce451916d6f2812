#pragma once
// The player's progress in the key-value store: key names, the default every read passes, and the
// two upgrade price tables indexed by the stored upgrade levels. Shared by every component that
// touches progress, so the economy reads and writes the same keys everywhere.
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

namespace game {

/// Store key names.
struct ProgressKeys {
  static constexpr std::string_view playerMoney = "playerMoney";
  static constexpr std::string_view moneyDelta = "moneyDelta";
  static constexpr std::string_view incomeUpgradePrice = "incomeUpgradePrice";
  static constexpr std::string_view ballUpgradePrice = "ballUpgradePrice";
  static constexpr std::string_view cloneDelta = "cloneDelta";
  static constexpr std::string_view tutorial = "tutorial";
  static constexpr std::string_view lastScene = "lastScene";
  /// 1 while the game's sound is on, 0 once the player has muted it (the HUD's speaker button).
  static constexpr std::string_view soundOn = "soundOn";
};

/// The value each key reads as before it is first written.
struct ProgressDefaults {
  static constexpr float playerMoney = 0.0f;
  static constexpr float moneyDelta = 0.1f;
  static constexpr int incomeUpgradePrice = 0;
  static constexpr int ballUpgradePrice = 0;
  static constexpr int cloneDelta = 5;
  static constexpr int tutorial = 0;
  static constexpr int lastScene = 1;
  static constexpr int soundOn = 1;
};

/// Income upgrade price by level; the last entry is shown at the maximum level but never charged.
inline constexpr std::array<float, 4> IncomeUpgradePrices{2, 20, 40, 80};
/// Clone upgrade price by level; the last entry is shown at the maximum level but never charged.
inline constexpr std::array<float, 8> CloneUpgradePrices{2, 20, 40, 80, 160, 320, 640, 1280};

/// A stored upgrade level made safe to index a table of `tableLength` entries: a damaged or
/// hand-edited store may hold any int, so below 0 reads as 0 and past the end as the last level.
constexpr int ClampUpgradeLevel(int level, std::size_t tableLength) {
  const int last = int(tableLength) - 1;
  return level < 0 ? 0 : (level > last ? last : level);
}

/// The most clones a cloner ball makes: the default plus one per clone upgrade (12).
inline constexpr int MaxClonesPerCloner = ProgressDefaults::cloneDelta + int(CloneUpgradePrices.size()) - 1;

/// A stored clone count made safe to loop over: a damaged or hand-edited store may hold any int, so
/// more than the upgrades can reach reads as that most. Zero or less stays as it is: no clones.
constexpr int ClampCloneCount(int clones) { return clones > MaxClonesPerCloner ? MaxClonesPerCloner : clones; }

/// How many clones a cloner ball makes for a stored clone count: at most the upgrades reach, and none
/// for zero or less. What the clone counters add per cloner hit, so no stored value can overflow them.
constexpr int ClonesMadePerCloner(int stored) {
  const int clones = ClampCloneCount(stored);
  return clones < 0 ? 0 : clones;
}

/// Whether `level` (already clamped) is the last one of its table: no further purchase.
constexpr bool IsMaxUpgradeLevel(int level, std::size_t tableLength) { return level + 1 >= int(tableLength); }

/// A payment's new money or income, `value + amount`: the store takes finite floats only, so a sum
/// past the largest float is held there (with its sign).
inline float FiniteSum(float value, float amount) {
  const float sum = value + amount;
  if (std::isfinite(sum)) return sum;
  constexpr float largest = std::numeric_limits<float>::max();
  return sum > 0 ? largest : -largest;
}

}  // namespace game
