/*
 * Runs a level's interface from two sources: the key-value store, which it reads anew every frame
 * for prices, money and shop state, and hub events, which trigger the win, game-over, combo and
 * tutorial changes. A purchase makes a round trip: a button method checks the stored money and
 * raises a hub event, and the per-frame reads pick up whatever the store holds afterwards. Clone
 * hits feed two counters, a running total and a combo count, and the frame update times the combo
 * out. Panels change through scale tweens, so some steps finish in callbacks after the method that
 * started them has returned.
 */
#include "game/ui/UIManager.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/common/EventTrace.h"
#include "game/flow/EventsManager.h"
#include "game/common/SceneChecks.h"
#include "game/ui/NumberFormat.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

namespace {

/// What one shop row shows and allows at a stored level. The game manager never stores a level
/// outside the table; should a damaged store hold one, the row shows its last price as exhausted and
/// offers nothing to buy.
struct UpgradeRow {
  // For a level outside the table this is the table's last entry, so the price texts still have a
  // number to show.
  float price;
  bool atMax;
  // Not the opposite of atMax: each level inside the table is purchasable, whatever
  // IsMaxUpgradeLevel says about it. Only a level outside the table gives false.
  bool purchasable;
};

// With the four income prices, levels 0 to 3 index the table, while -1 or 4 gives the last price,
// atMax true and purchasable false. The range test has to come before the cast to size_t, which
// would turn -1 into a huge index.
template <std::size_t N>
UpgradeRow ReadRow(int level, const std::array<float, N>& table) {
  if (level < 0 || level >= int(N)) return {table.back(), true, false};
  return {table[std::size_t(level)], IsMaxUpgradeLevel(level, N), true};
}

}  // namespace

// Looks the money text up once and keeps it. Without the panel, or without a Text in it,
// _moneyText stays empty and UpdateMoneyText reports it through SetText.
void UIManager::OnCreate() {
  if (GameObject* panel = GameplayPanel.Get()) _moneyText = panel->GetComponentInChildren<engine::Text>();
}

void UIManager::OnEnable() { Subscriptions::Subscribe(*this); }

// Must mirror OnEnable. While the component is disabled, clone hits reach neither counter, and
// they are not made up for later.
void UIManager::OnDisable() { Subscriptions::Unsubscribe(*this); }

void UIManager::OnFirstFrame() {
  // Any stored money above zero opens the shop, even if it covers neither price; the rows then
  // show themselves as unaffordable through CheckMoney.
  if (StoredMoney() > 0) ShowUpgradePanel();
  if (GetEngine().GetStore().GetInt(tutorialPrefName, ProgressDefaults::tutorial) == 0) ShowTutorial();
}

void UIManager::OnEveryFrame() {
  UpdateMoneyText();
  UpdateIncomeUpgradePrice();
  UpdateBallCloneUpgradeText();
  CheckMoney();
  CheckMaxIncomeUpgrade();
  CheckMaxBallCloneUpgrade();
  // The touch pad comes back at once, not after the shop has shrunk. DisableUpgradePanel asks for
  // it again when the tween ends, which changes nothing if it is already active.
  if (UpgradePanelCloseRequested()) {
    if (GameObject* pad = TouchPadPanel.Get(); pad && !pad->ActiveSelf()) pad->SetActive(true);
    HideUpgradePanel();
  }
  // At zero the text keeps what the scene gave it, so no "x 0" is written at the start of a level.
  if (_numberOfClones > 0) ShowNumberOfClones();
  if (_showingCombo) {
    // The two seconds run from the first hit of a combo, because later hits leave _timer alone.
    // With frames of 0.5 seconds the sum goes 0.5, 1.0, 1.5, 2.0 and the fourth frame hides the
    // panel. Clearing the timer here gives the next combo its full time.
    _timer += GetEngine().GetTime().DeltaTime();
    if (_timer >= 2.0f) {
      _showingCombo = false;
      _timer = 0;
      HideComboPanel();
    }
  }
}

// --- Buttons ---

void UIManager::NextLevel() {
  if (EventsManager* hub = Hub("the next level is not loaded")) hub->NextLevel();
}

void UIManager::Restart() {
  if (EventsManager* hub = Hub("the level is not restarted")) hub->RestarLevel();
}

// Reads money and level again at the press instead of relying on which button is visible. Money
// equal to the price is enough: at a price of 50, 50 passes and 49.99 returns silently. Nothing is
// deducted here; the hub event only asks for the purchase.
void UIManager::IncomeUpgrade() {
  const float money = StoredMoney();
  const UpgradeRow row = ReadRow(GetEngine().GetStore().GetInt(incomeUpgradePricePrefName, ProgressDefaults::incomeUpgradePrice),
                                 _incomeUpgradePrices);
  if (!row.purchasable || money < row.price) return;
  if (EventsManager* hub = Hub("the income upgrade is not bought")) hub->IncomeUpgrade();
}

// Same gate as IncomeUpgrade, on the clone price table and its own level key.
void UIManager::BallClonerUpdate() {
  const float money = StoredMoney();
  const UpgradeRow row = ReadRow(GetEngine().GetStore().GetInt(ballUpgradePricePrefName, ProgressDefaults::ballUpgradePrice),
                                 _cloneUpgradePrices);
  if (!row.purchasable || money < row.price) return;
  if (EventsManager* hub = Hub("the clone upgrade is not bought")) hub->BallClonerUpgrade();
}

// --- Panels ---

void UIManager::PopIn(GameObject& panel, float seconds) {
  Trace(panel, "pops in");
  // No starting scale is set, so the growth is visible only if the panel was small beforehand.
  // HideUpgradePanel leaves the shop at zero scale, which lets it pop in again.
  panel.SetActive(true);
  engine::GetTweens(GetEngine()).Scale(panel, Vec3(1), seconds).SetEase(engine::Ease::OutBack);
}

// Reached by two routes: directly from the win event, and at the end of DelayForSpritePanel. It
// therefore has to tolerate being called when the panel is already up.
void UIManager::ShowWinPanel() {
  GetEngine().GetStore().Sync();  // the level's money survives a power cut
  SetActive(TouchPadPanel, false, "TouchPadPanel");
  if (GameObject* panel = WinLevelPanel.Get()) PopIn(*panel, 0.3f);
  else _missingSceneData.Warn(*this, "WinLevelPanel is not set; the win panel is not shown");
}

// Saves the store before anything is shown, as the win panel does, so money earned in a lost level
// is written out too.
void UIManager::ShowGameOverPanel() {
  GetEngine().GetStore().Sync();
  SetActive(TouchPadPanel, false, "TouchPadPanel");
  if (GameObject* panel = GameOverPanel.Get()) PopIn(*panel, 0.5f);
  else _missingSceneData.Warn(*this, "GameOverPanel is not set; the game-over panel is not shown");
}

// Only starts the routine and returns, so the hub's raise is not held up by the waits. Each event
// starts a routine of its own.
void UIManager::ShowMoneySpritePanel(GameObject*) { StartRoutine(DelayForSpritePanel()); }

// Counted from the final-camera event, the money sprites appear after one second and the win panel
// after two. The sprite panel is not switched off here, so it stays active behind the win panel.
engine::Routine UIManager::DelayForSpritePanel() {
  co_await engine::Wait{1.0f};
  if (GameObject* panel = MoneySpritesPanel.Get()) Trace(*panel, "shows");
  SetActive(MoneySpritesPanel, true, "MoneySpritesPanel");
  co_await engine::Wait{1.0f};
  ShowWinPanel();
}

void UIManager::UpdateMoneyText() { SetText(_moneyText, FormatFixed(StoredMoney(), 2), "the money text (a Text in GameplayPanel)"); }

void UIManager::ShowNumberOfClones() { SetText(cloneNumberText, "x " + std::to_string(_numberOfClones), "cloneNumberText"); }

// Counts by the stored clones per hit, not by objects in the scene: if StoredCloneDelta gives 3,
// two hits add 6. The text follows in OnEveryFrame.
void UIManager::UpdateNumberOfClones(GameObject*) { _numberOfClones += StoredCloneDelta(); }

void UIManager::ShowComboCounter(GameObject*) {
  // Set before the panel is looked up, so the timeout runs and clears the combo count even when
  // the panel is missing.
  _showingCombo = true;
  auto& tweens = engine::GetTweens(GetEngine());
  // The limit is on the squared length, so 1e-10 means a scale vector shorter than 0.00001. A
  // shrink that ends a rounding error away from zero still counts as finished.
  if (GameObject* panel = ComboCounterPanel.Get()) {
    // Only a panel that is fully shrunk pops in; one still shrinking is left as it is.
    if (engine::SqrLength(panel->GetTransform().LocalScale()) < 1e-10f) {
      Trace(*panel, "pops in");
      tweens.Scale(*panel, Vec3(1), 0.5f).SetEase(engine::Ease::OutBack);
    }
  } else {
    _missingSceneData.Warn(*this, "ComboCounterPanel is not set; the combo counter is not shown");
  }
  // The count jumps to its new value at once and only the display climbs. With 4 in the combo and
  // 3 more clones, _clonesInCombo is 7 immediately, while the text waits 0.3 seconds and then runs
  // from 4 to 7 in another 0.3. A further hit meanwhile starts its own run from 7.
  const int prev = _clonesInCombo;
  _clonesInCombo = prev + StoredCloneDelta();
  // The tween calls back on later frames, when this component may be gone. The callback therefore
  // goes through a Ref and checks it instead of capturing this.
  engine::Ref<UIManager> self(this);
  tweens.Value(GetGameObject(), float(prev), float(_clonesInCombo), 0.3f).SetDelay(0.3f).OnUpdate([self](float value) {
    if (UIManager* ui = self.Get()) ui->CloneCounterAuxiliar(value);
  });
}

// The cast drops the fraction, so 6.9 shows as 6 and the final number appears only when the tween
// reaches it.
void UIManager::CloneCounterAuxiliar(float value) { SetText(comboCounterText, std::to_string(int(value)), "comboCounterText"); }

// Shrinks the panel without deactivating it: ShowComboCounter judges by the zero scale, not by the
// active flag, whether it may pop in again.
void UIManager::HideComboPanel() {
  if (GameObject* panel = ComboCounterPanel.Get()) {
    Trace(*panel, ("shrinks after " + std::to_string(_clonesInCombo) + " clones").c_str());
    engine::GetTweens(GetEngine()).Scale(*panel, Vec3(0), 0.3f);
  }
  // Cleared after the trace, which reports the size of the combo that just ended.
  _clonesInCombo = 0;
}

void UIManager::ShowTutorial() {
  // Traces only a real change, so the state has to be tested before SetActive alters it.
  if (GameObject* panel = tutorialPanel.Get(); panel && !panel->ActiveSelf()) Trace(*panel, "shows");
  SetActive(tutorialPanel, true, "tutorialPanel");
}

void UIManager::HideTutorial() {
  engine::KeyValueStore& store = GetEngine().GetStore();
  // OnFirstFrame shows the tutorial only while this key is 0, so storing 1 keeps it away in later
  // levels. The test avoids a needless write on later first shots and leaves any other non-zero
  // value alone.
  if (store.GetInt(tutorialPrefName, ProgressDefaults::tutorial) == 0) store.SetInt(tutorialPrefName, 1);
  if (GameObject* panel = tutorialPanel.Get(); panel && panel->ActiveSelf()) Trace(*panel, "hides");
  SetActive(tutorialPanel, false, "tutorialPanel");
}

// --- The upgrade shop ---

void UIManager::ShowUpgradePanel() {
  SetActive(TouchPadPanel, false, "TouchPadPanel");
  GameObject* panel = UpgradePanel.Get();
  if (!panel) {
    _missingSceneData.Warn(*this, "UpgradePanel is not set; the shop is not shown");
    return;
  }
  PopIn(*panel, 0.3f);
}

// Deactivation has to wait for the tween's completion; switching the panel off here would make it
// vanish instead of shrinking. A missing panel returns without a warning, as there is nothing to
// close.
void UIManager::HideUpgradePanel() {
  GameObject* panel = UpgradePanel.Get();
  if (!panel) return;
  Trace(*panel, "shrinks");
  engine::Ref<UIManager> self(this);
  engine::GetTweens(GetEngine())
      .Scale(*panel, Vec3(0), 0.15f)
      .SetEase(engine::Ease::InBack)
      .OnComplete([self] {
        if (UIManager* ui = self.Get()) ui->DisableUpgradePanel();
      });
}

// Runs as the completion step of HideUpgradePanel, so the panel is already at zero scale when it
// goes inactive.
void UIManager::DisableUpgradePanel() {
  SetActive(UpgradePanel, false, "UpgradePanel");
  SetActive(TouchPadPanel, true, "TouchPadPanel");
}

// True only in the frame of a press, with the shop active and no interface object selected. The
// press and panel tests come first, so a missing event system is reported only when someone
// actually tries to close the shop.
bool UIManager::UpgradePanelCloseRequested() {
  if (!GetEngine().GetInput().GetMouseButtonDown(0)) return false;
  GameObject* panel = UpgradePanel.Get();
  if (!panel || !panel->ActiveSelf()) return false;
  engine::EventSystem* events = engine::EventSystem::Current(GetEngine());
  if (!events)
    return _missingEventSystem.Warn(*this, "no interface event system in the scene; the shop cannot tell a press on "
                                           "its buttons from one on the empty screen and stays open");
  // A selected object is taken to mean that the press belongs to a button, so buying an upgrade
  // does not close the shop.
  return events->CurrentSelectedGameObject() == nullptr;
}

// Both twins get the same price, so the number stays right whichever of the two buttons is
// showing.
void UIManager::UpdateIncomeUpgradePrice() {
  const UpgradeRow row = ReadRow(GetEngine().GetStore().GetInt(incomeUpgradePricePrefName, ProgressDefaults::incomeUpgradePrice),
                                 _incomeUpgradePrices);
  const std::string price = FormatGeneral(row.price);
  SetText(incomePriceText, price, "incomePriceText");
  SetText(offIncomePriceText, price, "offIncomePriceText");
}

void UIManager::UpdateBallCloneUpgradeText() {
  const UpgradeRow row = ReadRow(GetEngine().GetStore().GetInt(ballUpgradePricePrefName, ProgressDefaults::ballUpgradePrice),
                                 _cloneUpgradePrices);
  const std::string price = FormatGeneral(row.price);
  SetText(ballUpgradePriceText, price, "ballUpgradePriceText");
  SetText(offBallUpgradePriceText, price, "offBallUpgradePriceText");
}

// Uses the same strict comparison as the purchase methods, so a row is marked unaffordable exactly
// when its button would refuse for lack of money. Keep the two in step.
void UIManager::CheckMoney() {
  engine::KeyValueStore& store = GetEngine().GetStore();
  const UpgradeRow income = ReadRow(store.GetInt(incomeUpgradePricePrefName, ProgressDefaults::incomeUpgradePrice), _incomeUpgradePrices);
  if (StoredMoney() < income.price) ShowOffIncomePriceButton();
  const UpgradeRow clones = ReadRow(store.GetInt(ballUpgradePricePrefName, ProgressDefaults::ballUpgradePrice), _cloneUpgradePrices);
  if (StoredMoney() < clones.price) ShowOffBallCloneButton();
}

// Independent of CheckMoney: a row can be at its maximum and too expensive at once, and then both
// overlay buttons are active.
void UIManager::CheckMaxIncomeUpgrade() {
  const UpgradeRow row = ReadRow(GetEngine().GetStore().GetInt(incomeUpgradePricePrefName, ProgressDefaults::incomeUpgradePrice),
                                 _incomeUpgradePrices);
  if (row.atMax) SetActive(maxIncomePriceUpgradeButton, true, "maxIncomePriceUpgradeButton");
}

void UIManager::CheckMaxBallCloneUpgrade() {
  const UpgradeRow row = ReadRow(GetEngine().GetStore().GetInt(ballUpgradePricePrefName, ProgressDefaults::ballUpgradePrice),
                                 _cloneUpgradePrices);
  if (row.atMax) SetActive(maxBallCloneUpgradeButton, true, "maxBallCloneUpgradeButton");
}

void UIManager::ShowOffIncomePriceButton() { SetActive(offIncomePriceUpgradeButton, true, "offIncomePriceUpgradeButton"); }

void UIManager::ShowOffBallCloneButton() { SetActive(offBallCloneUpgradeButton, true, "offBallCloneUpgradeButton"); }

// --- Helpers ---

float UIManager::StoredMoney() { return GetEngine().GetStore().GetFloat(playerMoneyPrefName, ProgressDefaults::playerMoney); }

int UIManager::StoredCloneDelta() {
  return ClonesMadePerCloner(GetEngine().GetStore().GetInt(cloneDeltaPrefName, ProgressDefaults::cloneDelta));
}

// Can return null, so each caller tests the result before raising its event. The text passed in
// says what will not happen without a hub.
EventsManager* UIManager::Hub(const char* what) { return EventsManager::Reach(*this, _missingHub, what); }

// Called every frame for several texts, so it assigns only when the string differs. The field name
// serves the warning alone.
void UIManager::SetText(const engine::Ref<engine::Text>& text, const std::string& value, const char* field) {
  if (engine::Text* t = text.Get()) {
    if (t->text != value) t->text = value;
  } else {
    _missingSceneData.Warn(*this, std::string(field) + " is not set; it is not updated");
  }
}

// Compares with the object's own active flag first, which makes the repeated calls from the
// per-frame checks do nothing once the state is right.
void UIManager::SetActive(const engine::Ref<GameObject>& object, bool active, const char* field) {
  if (GameObject* o = object.Get()) {
    if (o->ActiveSelf() != active) o->SetActive(active);
  } else {
    _missingSceneData.Warn(*this, std::string(field) + " is not set; it is not switched");
  }
}

void UIManager::Trace(const GameObject& panel, const char* change) {
  if (auto* trace = GetEngine().GetSystem<EventTrace>())
    trace->Write(GetEngine().GetTime().FrameCount(), "interface", panel.Name() + " " + change);
}

void UIManager::Register(engine::ComponentRegistry& registry) {
  using engine::FieldFlags;
  // Scene data finds fields and button operations by these strings, so renaming one breaks the
  // scenes that use it. The key-name fields are not marked required because the class gives them
  // defaults.
  registry.Add<UIManager>("UIManager")
      .Check(&UIManager::CheckSceneData)
      .Field("GameplayPanel", &UIManager::GameplayPanel, FieldFlags::Required)
      .Field("UpgradePanel", &UIManager::UpgradePanel, FieldFlags::Required)
      .Field("WinLevelPanel", &UIManager::WinLevelPanel, FieldFlags::Required)
      .Field("GameOverPanel", &UIManager::GameOverPanel, FieldFlags::Required)
      .Field("MoneySpritesPanel", &UIManager::MoneySpritesPanel, FieldFlags::Required)
      .Field("ComboCounterPanel", &UIManager::ComboCounterPanel, FieldFlags::Required)
      .Field("TouchPadPanel", &UIManager::TouchPadPanel, FieldFlags::Required)
      .Field("offBallCloneUpgradeButton", &UIManager::offBallCloneUpgradeButton, FieldFlags::Required)
      .Field("maxBallCloneUpgradeButton", &UIManager::maxBallCloneUpgradeButton, FieldFlags::Required)
      .Field("offIncomePriceUpgradeButton", &UIManager::offIncomePriceUpgradeButton, FieldFlags::Required)
      .Field("maxIncomePriceUpgradeButton", &UIManager::maxIncomePriceUpgradeButton, FieldFlags::Required)
      .Field("tutorialPanel", &UIManager::tutorialPanel, FieldFlags::Required)
      .Field("playerMoneyPrefName", &UIManager::playerMoneyPrefName)
      .Field("incomeUpgradePricePrefName", &UIManager::incomeUpgradePricePrefName)
      .Field("ballUpgradePricePrefName", &UIManager::ballUpgradePricePrefName)
      .Field("cloneDeltaPrefName", &UIManager::cloneDeltaPrefName)
      .Field("tutorialPrefName", &UIManager::tutorialPrefName)
      .Field("incomePriceText", &UIManager::incomePriceText, FieldFlags::Required)
      .Field("offIncomePriceText", &UIManager::offIncomePriceText, FieldFlags::Required)
      .Field("ballUpgradePriceText", &UIManager::ballUpgradePriceText, FieldFlags::Required)
      .Field("offBallUpgradePriceText", &UIManager::offBallUpgradePriceText, FieldFlags::Required)
      .Field("cloneNumberText", &UIManager::cloneNumberText, FieldFlags::Required)
      .Field("comboCounterText", &UIManager::comboCounterText, FieldFlags::Required)
      .Operation("NextLevel", &UIManager::NextLevel)
      .Operation("Restart", &UIManager::Restart)
      .Operation("IncomeUpgrade", &UIManager::IncomeUpgrade)
      .Operation("BallClonerUpdate", &UIManager::BallClonerUpdate);
}

void UIManager::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsHub(check);
  // Applies only inside a scene, since an object checked on its own cannot be expected to bring an
  // event system.
  if (check.InScene() && !check.SceneHas("EventSystem"))
    check.Problem("the scene has no EventSystem: without its selection the shop cannot be closed by a press");
  // Tests only a panel that is set; an unset one falls under the Required flag on the field.
  if (GameObject* panel = GameplayPanel.Get(); panel && !panel->GetComponentInChildren<engine::Text>(true))
    check.Problem("GameplayPanel holds no Text to show the money in");
}

}  // namespace game
