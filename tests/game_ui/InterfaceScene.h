#pragma once
// A level's interface built in code the way a course lays it out: an overlay canvas holding the
// heads-up display, the shop with both rows and their off and max twins, the win, game-over, combo,
// tutorial, touch-pad and money-sprite panels, wired to a UIManager; beside it the hub, the game
// manager that carries out purchases, an event system and a recorder of the purchase events. Frames
// are 1/64 s, so times add up exactly.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/flow/EventsManager.h"
#include "game/flow/Gamemanager.h"
#include "game/ui/UIManager.h"
#include "support/GameTest.h"

namespace uitest {

using namespace engine;
using namespace game;

inline constexpr float kFrame = 1.0f / 64;

/// Counts the hub's purchase and flow events raised by the interface.
class Purchases : public Behaviour {
 public:
  int income = 0, clones = 0, next = 0, restart = 0;
  void OnEnable() override {
    EventsManager::OnIncomeUpgrade.Subscribe<&Purchases::Income>(*this);
    EventsManager::OnBallClonerUpgrade.Subscribe<&Purchases::Clones>(*this);
    EventsManager::OnNextLevel.Subscribe<&Purchases::Next>(*this);
    EventsManager::OnRestartLevel.Subscribe<&Purchases::Restart>(*this);
  }
  void OnDisable() override {
    EventsManager::OnIncomeUpgrade.Unsubscribe<&Purchases::Income>(*this);
    EventsManager::OnBallClonerUpgrade.Unsubscribe<&Purchases::Clones>(*this);
    EventsManager::OnNextLevel.Unsubscribe<&Purchases::Next>(*this);
    EventsManager::OnRestartLevel.Unsubscribe<&Purchases::Restart>(*this);
  }

 private:
  void Income() { ++income; }
  void Clones() { ++clones; }
  void Next() { ++next; }
  void Restart() { ++restart; }
};

struct InterfaceTest : gametest::GameTest {
  ScriptedInput* script = nullptr;
  EventsManager* hub = nullptr;
  Purchases* purchases = nullptr;
  UIManager* ui = nullptr;
  Transform* canvas = nullptr;

  // Screen points (pixels) of the buttons, as laid out below.
  static constexpr Vec2 kIncomeButton{740, 1160};
  static constexpr Vec2 kCloneButton{740, 860};
  static constexpr Vec2 kPanelButton{540, 760};
  static constexpr Vec2 kEmptyScreen{100, 300};

  void SetUp() override {
    GameTest::SetUp();
    script = &gametest::ScriptInput(StartEngine());
  }
  /// A fresh engine with an empty store, for the next case of a table.
  void StartOver() {
    TearDown();
    SetUp();
  }

  KeyValueStore& Store() { return engine->GetStore(); }
  void Frames(int n) { engine->RunFrames(n, kFrame); }
  long Frame() const { return engine->GetTime().FrameCount(); }
  /// A press and, `hold` frames later, a release at `p`, starting in the next frame.
  void Tap(Vec2 p, int hold = 2) {
    const long at = Frame() + 1;
    script->AddAtFrame(at, InputEvent{InputEvent::Kind::Press, 0, p, KeyCode::None});
    script->AddAtFrame(at + hold, InputEvent{InputEvent::Kind::Release, 0, p, KeyCode::None});
  }

  GameObject& Element(const std::string& name, Transform& parent, Vec2 at, Vec2 size, bool active = true) {
    GameObject& o = engine->CreateObject(name, parent);
    RectTransform& r = o.AddComponent<RectTransform>();
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    o.SetActive(active);
    return o;
  }
  Text& TextIn(GameObject& parent, const std::string& name, const std::string& value) {
    Text& t = Element(name, parent.GetTransform(), {0, 0}, {200, 80}).AddComponent<Text>();
    t.text = value;
    t.raycastTarget = false;
    return t;
  }
  GameObject& ButtonAt(const std::string& name, Transform& parent, Vec2 at, const char* operation, bool active = true) {
    GameObject& o = Element(name, parent, at, {300, 150}, active);
    o.AddComponent<Image>();
    Button& b = o.AddComponent<Button>();
    if (operation) b.onClick.push_back({Ref<Component>(ui), operation});
    return o;
  }
  GameObject& Panel(const std::string& name, Vec2 at, Vec2 size, bool active, float scale) {
    GameObject& p = Element(name, *canvas, at, size, active);
    p.GetTransform().SetLocalScale(Vec3(scale));
    return p;
  }

  /// Builds the scene; the store should hold the progress the level starts with. The interface's
  /// creation and first frame run at the first frame.
  void Build() {
    hub = &engine->CreateObject("Hub").AddComponent<EventsManager>();
    engine->CreateObject("Game Manager").AddComponent<Gamemanager>();
    engine->CreateObject("Event System").AddComponent<EventSystem>();
    purchases = &engine->CreateObject("Purchases").AddComponent<Purchases>();

    GameObject& root = engine->CreateObject("Interface");
    root.SetActive(false);  // fields are set before the creation callback, as a scene file sets them
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    ui = &root.AddComponent<UIManager>();
    canvas = &root.GetTransform();

    ui->TouchPadPanel = &Element("Touch Pad Panel", *canvas, {0, 0}, {1080, 1920});
    GameObject& hud = Element("Gameplay Panel", *canvas, {0, 840}, {1080, 240});
    TextIn(hud, "Money Text", "0.00");
    ui->GameplayPanel = &hud;
    ui->cloneNumberText = &TextIn(hud, "Clone Counter", "x -");  // what the scene shows before any clone

    GameObject& shop = Panel("Upgrade Panel", {0, 0}, {900, 1000}, false, 0);
    shop.AddComponent<Image>();
    ui->UpgradePanel = &shop;
    // Each row: the buy button, then its off and max twins on top of it (later in the hierarchy).
    GameObject& income = ButtonAt("Income Button", shop.GetTransform(), {200, 200}, "IncomeUpgrade");
    ui->incomePriceText = &TextIn(income, "Income Price", "");
    GameObject& offIncome = ButtonAt("Off Income Button", shop.GetTransform(), {200, 200}, nullptr, false);
    ui->offIncomePriceText = &TextIn(offIncome, "Off Income Price", "");
    ui->offIncomePriceUpgradeButton = &offIncome;
    ui->maxIncomePriceUpgradeButton = &ButtonAt("Max Income Button", shop.GetTransform(), {200, 200}, nullptr, false);
    GameObject& clone = ButtonAt("Clone Button", shop.GetTransform(), {200, -100}, "BallClonerUpdate");
    ui->ballUpgradePriceText = &TextIn(clone, "Clone Price", "");
    GameObject& offClone = ButtonAt("Off Clone Button", shop.GetTransform(), {200, -100}, nullptr, false);
    ui->offBallUpgradePriceText = &TextIn(offClone, "Off Clone Price", "");
    ui->offBallCloneUpgradeButton = &offClone;
    ui->maxBallCloneUpgradeButton = &ButtonAt("Max Clone Button", shop.GetTransform(), {200, -100}, nullptr, false);

    GameObject& win = Panel("Win Level Panel", {0, 0}, {900, 800}, false, 0);
    ButtonAt("Next Button", win.GetTransform(), {0, -200}, "NextLevel");
    ui->WinLevelPanel = &win;
    GameObject& over = Panel("Game Over Panel", {0, 0}, {900, 800}, false, 0);
    ButtonAt("Restart Button", over.GetTransform(), {0, -200}, "Restart");
    ui->GameOverPanel = &over;
    ui->MoneySpritesPanel = &Panel("Money Sprites Panel", {0, 0}, {100, 100}, false, 1);
    GameObject& combo = Panel("Combo Counter Panel", {0, 500}, {500, 300}, true, 0);
    ui->comboCounterText = &TextIn(combo, "Combo Count", "0");
    ui->ComboCounterPanel = &combo;
    ui->tutorialPanel = &Panel("Tutorial Panel", {0, -500}, {900, 300}, false, 1);
    root.SetActive(true);
  }

  GameObject& Shop() const { return *ui->UpgradePanel; }
  GameObject& TouchPadPanel() const { return *ui->TouchPadPanel; }
  const std::string& MoneyText() const { return ui->GameplayPanel->GetComponentInChildren<Text>()->text; }
};

}  // namespace uitest
