#pragma once
// Makes the heads-up money display count up to the stored money instead of jumping, and pops it as
// it grows. It runs after the interface has written the exact amount each frame and writes over it
// the amount counted so far; spending shows at once.
#include <string>

#include "engine/runtime/Engine.h"
#include "game/feel/ScalePop.h"
#include "game/flow/ProgressKeys.h"

namespace engine {
class Text;
}

namespace game {

class MoneyCountUp : public engine::Behaviour {
 public:
  /// The money display; the first text on this object when unset.
  engine::Ref<engine::Text> moneyText;
  std::string playerMoneyPrefName{ProgressKeys::playerMoney};
  /// Seconds the count takes to catch up with a rise.
  float countTime = 0.6f;
  float popFrom = 1.25f;
  float popSeconds = 0.25f;

  /// The amount shown now.
  float Shown() const { return _shown; }

  void OnFirstFrame() override;
  void OnAfterAllUpdates() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  engine::Text* Display();
  float _shown = 0;
  float _target = 0;
  float _rate = 0;
  ScalePop _pop;
};

}  // namespace game
