/*
 * Polls the stored money each frame and moves the shown amount towards it. A rise sets a new
 * counting rate and starts a pop; a fall needs neither.
 */
#include "game/feel/MoneyCountUp.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/ui/NumberFormat.h"

namespace game {

engine::Text* MoneyCountUp::Display() {
  if (engine::Text* text = moneyText.Get()) return text;
  return GetComponent<engine::Text>();
}

void MoneyCountUp::OnFirstFrame() {
  // Both start at the stored amount, so money saved earlier neither counts up nor pops on the
  // first frame.
  _target = _shown = GetEngine().GetStore().GetFloat(playerMoneyPrefName, ProgressDefaults::playerMoney);
}

void MoneyCountUp::OnAfterAllUpdates() {
  const float money = GetEngine().GetStore().GetFloat(playerMoneyPrefName, ProgressDefaults::playerMoney);
  if (money > _target) {
    // With 100 shown, a rise to 160 over 0.6 seconds gives a rate of 100 per second. The lower
    // bound keeps a zero countTime from dividing by zero.
    _rate = (money - _shown) / std::max(countTime, 1e-3f);
    if (engine::Text* text = Display()) _pop.Play(GetEngine(), text->GetGameObject(), popFrom, popSeconds);
  }
  // The target follows spending down too, so that a later, smaller rise is still noticed.
  _target = money;
  _shown = std::min(money, _shown + _rate * GetEngine().GetTime().DeltaTime());  // spending shows at once
  if (engine::Text* text = Display()) text->text = FormatFixed(_shown, 2);
}

void MoneyCountUp::Register(engine::ComponentRegistry& registry) {
  registry.Add<MoneyCountUp>("MoneyCountUp")
      .Field("moneyText", &MoneyCountUp::moneyText)
      .Field("playerMoneyPrefName", &MoneyCountUp::playerMoneyPrefName)
      .Field("countTime", &MoneyCountUp::countTime)
      .Field("popFrom", &MoneyCountUp::popFrom)
      .Field("popSeconds", &MoneyCountUp::popSeconds);
}

}  // namespace game
