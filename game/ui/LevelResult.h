#pragma once
// What the win panel tells: the money this level earned and the clones it made. Money earned is the
// sum of every rise of the stored money since the level began (purchases in the shop do not count
// against it); clones are what each cloner hit makes, counted as the heads-up clone counter counts.
#include <string>

#include "engine/runtime/Engine.h"
#include "game/flow/EventsManager.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/SubscriptionTable.h"

namespace engine {
class Text;
}

namespace game {

class LevelResult : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> earnedText;
  engine::Ref<engine::Text> clonesText;
  std::string playerMoneyPrefName{ProgressKeys::playerMoney};
  std::string cloneDeltaPrefName{ProgressKeys::cloneDelta};

  float Earned() const { return _earned; }
  int Clones() const { return _clones; }

  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void ClonerBallHit(engine::GameObject* cloner);
  float StoredMoney();
  float _lastMoney = 0;
  float _earned = 0;
  int _clones = 0;

 public:
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnClonerBallHit, &LevelResult::ClonerBallHit>>;
};

}  // namespace game
