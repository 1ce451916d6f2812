#pragma once
// The interface of a level: heads-up display, upgrade shop, win and game-over panels, the money-sprite
// panel of the level end, the combo counter, the touch-pad panel and the tutorial. It switches them in
// answer to hub events and presses, rewrites the money and clone texts from the store every frame, and
// turns the panel buttons into hub events that the game manager carries out. It never writes money
// or upgrade levels; the only key it writes is the tutorial flag.
#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Routine.h"
#include "game/common/LogOnce.h"
#include "game/flow/EventsManager.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/SubscriptionTable.h"

namespace engine {
class Text;
}

namespace game {

class UIManager : public engine::Behaviour {
 public:
  /// The heads-up display shown during play; its first text is the money display.
  engine::Ref<engine::GameObject> GameplayPanel;
  /// The upgrade shop.
  engine::Ref<engine::GameObject> UpgradePanel;
  engine::Ref<engine::GameObject> WinLevelPanel;
  engine::Ref<engine::GameObject> GameOverPanel;
  /// Activated during the level-end sequence (it hosts the money burst).
  engine::Ref<engine::GameObject> MoneySpritesPanel;
  /// Pops up while cloner balls keep producing clones.
  engine::Ref<engine::GameObject> ComboCounterPanel;
  /// The aiming touch pad's panel; hidden whenever a panel covers play.
  engine::Ref<engine::GameObject> TouchPadPanel;
  /// Unaffordable and exhausted states of the two shop rows; only ever activated.
  engine::Ref<engine::GameObject> offBallCloneUpgradeButton;
  engine::Ref<engine::GameObject> maxBallCloneUpgradeButton;
  engine::Ref<engine::GameObject> offIncomePriceUpgradeButton;
  engine::Ref<engine::GameObject> maxIncomePriceUpgradeButton;
  /// The first-play hint, shown until the first pointer release of a fresh player.
  engine::Ref<engine::GameObject> tutorialPanel;
  std::string playerMoneyPrefName{ProgressKeys::playerMoney};
  std::string incomeUpgradePricePrefName{ProgressKeys::incomeUpgradePrice};
  std::string ballUpgradePricePrefName{ProgressKeys::ballUpgradePrice};
  std::string cloneDeltaPrefName{ProgressKeys::cloneDelta};
  std::string tutorialPrefName{ProgressKeys::tutorial};
  /// Price texts of the two rows: on the buy button and on its "off" twin.
  engine::Ref<engine::Text> incomePriceText;
  engine::Ref<engine::Text> offIncomePriceText;
  engine::Ref<engine::Text> ballUpgradePriceText;
  engine::Ref<engine::Text> offBallUpgradePriceText;
  /// The level's clone counter ("x 10").
  engine::Ref<engine::Text> cloneNumberText;
  /// The number inside the combo panel.
  engine::Ref<engine::Text> comboCounterText;

  // Bound to buttons by scene data.
  /// Raises the next-level event (the game manager loads the next level).
  void NextLevel();
  /// Raises the restart event (the game manager reloads the level).
  void Restart();
  /// Raises the income purchase when the stored money covers the current price.
  void IncomeUpgrade();
  /// Raises the ball-clone purchase when the stored money covers the current price.
  void BallClonerUpdate();

  int NumberOfClones() const { return _numberOfClones; }
  int ClonesInCombo() const { return _clonesInCombo; }
  bool ShowingCombo() const { return _showingCombo; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;

  static void Register(engine::ComponentRegistry& registry);
  /// What `mowball --check` verifies: a hub and an interface event system in the scene.
  void CheckSceneData(engine::SceneDataCheck& check) const;

 private:
  // Hub handlers.
  void ShowGameOverPanel();
  void ShowMoneySpritePanel(engine::GameObject* target);
  void UpdateNumberOfClones(engine::GameObject* clone);
  void ShowComboCounter(engine::GameObject* clone);
  void ShowWinPanel();
  void HideTutorial();

  engine::Routine DelayForSpritePanel();
  void UpdateMoneyText();
  void ShowNumberOfClones();
  void CloneCounterAuxiliar(float value);
  void HideComboPanel();
  void ShowTutorial();

  // The upgrade shop.
  void ShowUpgradePanel();
  void HideUpgradePanel();
  void DisableUpgradePanel();
  void UpdateIncomeUpgradePrice();
  void UpdateBallCloneUpgradeText();
  void CheckMoney();
  void CheckMaxIncomeUpgrade();
  void CheckMaxBallCloneUpgrade();
  void ShowOffIncomePriceButton();
  void ShowOffBallCloneButton();
  bool UpgradePanelCloseRequested();

  float StoredMoney();
  /// The clones each cloner hit adds to the counters: the stored count as the cloner ball uses it.
  int StoredCloneDelta();
  EventsManager* Hub(const char* what);
  /// Pops a panel in: activates it and grows it to full scale with an overshoot.
  void PopIn(engine::GameObject& panel, float seconds);
  /// Sets `text` if the scene gave it; logs once otherwise.
  void SetText(const engine::Ref<engine::Text>& text, const std::string& value, const char* field);
  void SetActive(const engine::Ref<engine::GameObject>& object, bool active, const char* field);
  static bool Shown(const engine::Ref<engine::GameObject>& panel);
  /// Notes a panel change in the event trace, when one is running ("Upgrade Panel opens").
  void Trace(const engine::GameObject& panel, const char* change);

  std::array<float, 4> _incomeUpgradePrices = IncomeUpgradePrices;
  std::array<float, 8> _cloneUpgradePrices = CloneUpgradePrices;
  engine::Ref<engine::Text> _moneyText;
  int _numberOfClones = 0;
  int _clonesInCombo = 0;
  bool _showingCombo = false;
  float _timer = 0;

  LogOnce _missingHub;
  LogOnce _missingSceneData;
  LogOnce _missingEventSystem;

 public:
  /// Hub handlers, subscribed in this order when enabled; the clone counter before the combo display.
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnGameOver, &UIManager::ShowGameOverPanel>,
                                          Handle<EventsManager::OnFinalCam, &UIManager::ShowMoneySpritePanel>,
                                          Handle<EventsManager::OnClonerBallHit, &UIManager::UpdateNumberOfClones>,
                                          Handle<EventsManager::OnClonerBallHit, &UIManager::ShowComboCounter>,
                                          Handle<EventsManager::OnWinLevel, &UIManager::ShowWinPanel>,
                                          Handle<EventsManager::OnFirstShot, &UIManager::HideTutorial>>;
};

}  // namespace game
