// The UI manager: level start (shop and tutorial), the money and clone texts, the combo counter, the
// level-end sequence, the panels' buttons; played through frames with presses on the buttons' rectangles.
#include <cmath>
#include <functional>
#include <limits>

#include "engine/tween/TweenSystem.h"
#include "game_ui/InterfaceScene.h"

using namespace uitest;

namespace {

bool Active(const GameObject& o) { return o.ActiveSelf(); }
float Scale(const GameObject& o) { return o.GetTransform().LocalScale().x; }

}  // namespace

TEST_F(InterfaceTest, FirstPlayShowsTheTutorialWithoutAShopAndTheFirstReleaseDismissesItForGood) {
  Build();
  Frames(3);
  EXPECT_FALSE(Active(Shop()));
  EXPECT_TRUE(Active(*ui->tutorialPanel));
  EXPECT_TRUE(Active(TouchPadPanel()));
  EXPECT_EQ(MoneyText(), "0.00");

  Tap(kEmptyScreen);
  Frames(3);  // press, held, release
  EXPECT_FALSE(Active(*ui->tutorialPanel));
  EXPECT_EQ(Store().GetInt("tutorial", 0), 1);
  EXPECT_FALSE(Active(Shop())) << "with no money the refresh runs but the shop never opens";
}

TEST_F(InterfaceTest, ADismissedTutorialStaysHiddenAndAReleaseDoesNotRewriteTheFlag) {
  Store().SetInt("tutorial", 1);
  Build();
  Frames(2);
  EXPECT_FALSE(Active(*ui->tutorialPanel));
  Store().SetInt("tutorial", 7);  // only a flag still at 0 is written
  hub->FirstShot();
  EXPECT_EQ(Store().GetInt("tutorial", 0), 7);
}

TEST_F(InterfaceTest, MoneyShowsWithTwoDecimalsEveryFrame) {
  Build();
  for (auto [money, shown] : std::vector<std::pair<float, const char*>>{{7, "7.00"}, {12.3f, "12.30"}, {0.5f, "0.50"}, {-2, "-2.00"}}) {
    Store().SetFloat("playerMoney", money);
    Frames(1);
    EXPECT_EQ(MoneyText(), shown) << money;
  }
}

TEST_F(InterfaceTest, CloneCounterKeepsItsSceneTextUntilTheFirstCloneAndAddsTheStoredCountPerHit) {
  Build();
  Frames(2);
  EXPECT_EQ(ui->cloneNumberText->text, "x -");
  hub->ClonerBallHit(nullptr);
  EXPECT_EQ(ui->cloneNumberText->text, "x -") << "the text follows in the next frame";
  Frames(1);
  EXPECT_EQ(ui->cloneNumberText->text, "x 5");
  Store().SetInt("cloneDelta", 7);
  hub->ClonerBallHit(nullptr);
  Frames(1);
  EXPECT_EQ(ui->cloneNumberText->text, "x 12");
}

// Both counters add the clones a cloner ball makes for the stored count: at most 12 however large the
// stored value (a hand-edited or damaged store), none for zero or less, so no stored value overflows them.
TEST_F(InterfaceTest, CloneCountersAddTheBoundedStoredCountPerHit) {
  struct Case {
    int stored;
    const char* counter;  // after two hits
    int combo;
  };
  const Case cases[] = {{7, "x 14", 14},
                        {12, "x 24", 24},
                        {13, "x 24", 24},
                        {std::numeric_limits<int>::max(), "x 24", 24},
                        {0, "x -", 0},
                        {std::numeric_limits<int>::min(), "x -", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    StartOver();
    Store().SetInt("cloneDelta", c.stored);
    Build();
    Frames(2);
    hub->ClonerBallHit(nullptr);
    hub->ClonerBallHit(nullptr);
    Frames(40);  // both count tweens are done
    EXPECT_EQ(ui->NumberOfClones(), c.combo);
    EXPECT_EQ(ui->cloneNumberText->text, c.counter);
    EXPECT_EQ(ui->ClonesInCombo(), c.combo);
    EXPECT_EQ(ui->comboCounterText->text, std::to_string(c.combo));
  }
}

// Two hits 1.5 s apart: one pop-in, the number counts 0 -> 5 then 5 -> 10, each during the 0.3 s after
// a 0.3 s delay; the panel shrinks 2.0 s after the first hit and the next combo counts from 0 again.
TEST_F(InterfaceTest, ComboCounterTiming) {
  Build();
  Frames(2);
  GameObject& combo = *ui->ComboCounterPanel;
  const Text& number = *ui->comboCounterText;
  hub->ClonerBallHit(nullptr);
  EXPECT_TRUE(ui->ShowingCombo());
  EXPECT_EQ(ui->ClonesInCombo(), 5);
  Frames(19);  // 0.297 s
  EXPECT_EQ(number.text, "0");
  EXPECT_GT(Scale(combo), 0.5f) << "popping in";
  Frames(20);  // 0.609 s: the count tween is done
  EXPECT_EQ(number.text, "5");
  EXPECT_NEAR(Scale(combo), 1.0f, 1e-4f);

  Frames(96 - 39);  // 1.5 s after the first hit
  hub->ClonerBallHit(nullptr);
  EXPECT_EQ(ui->ClonesInCombo(), 10);
  Frames(19);
  EXPECT_EQ(number.text, "5");
  Frames(8);  // 1.92 s: between 5 and 10
  const int midway = std::stoi(number.text);
  EXPECT_GT(midway, 5);
  EXPECT_LT(midway, 10);
  EXPECT_TRUE(ui->ShowingCombo());
  Frames(128 - 123 - 1);  // 127 frames after the first hit: 1.984 s
  EXPECT_TRUE(ui->ShowingCombo());
  Frames(1);  // 2.0 s
  EXPECT_FALSE(ui->ShowingCombo());
  EXPECT_EQ(ui->ClonesInCombo(), 0);
  Frames(20);
  EXPECT_EQ(number.text, "10") << "the text keeps the last number";
  EXPECT_NEAR(Scale(combo), 0.0f, 1e-5f) << "shrunk after 0.3 s";

  hub->ClonerBallHit(nullptr);
  Frames(40);
  EXPECT_EQ(number.text, "5");
  EXPECT_NEAR(Scale(combo), 1.0f, 1e-4f);
}

TEST_F(InterfaceTest, ACloneHitWhileTheComboPanelShrinksDoesNotPopItInAgain) {
  Build();
  Frames(2);
  hub->ClonerBallHit(nullptr);
  Frames(128 + 5);  // shrinking for 5 frames
  ASSERT_GT(Scale(*ui->ComboCounterPanel), 0.0f);
  hub->ClonerBallHit(nullptr);
  EXPECT_TRUE(ui->ShowingCombo());
  Frames(60);
  EXPECT_NEAR(Scale(*ui->ComboCounterPanel), 0.0f, 1e-5f);
  EXPECT_EQ(ui->comboCounterText->text, "5") << "the count still runs";
}

// Every panel tween, sampled about 40% of the way through: pop-ins grow from zero with ease-out-back
// (already past full size there), the shop shrinks with ease-in-back (first swelling) and the combo
// panel linearly. The panels that cover play switch the touch pad's panel off; closing the shop
// switches it back on; the combo counter leaves it alone.
TEST_F(InterfaceTest, EachPanelTweenHasItsEaseAndDurationAndTheCoveringPanelsHideTheTouchPad) {
  struct Case {
    const char* name;
    float money;
    std::function<GameObject&(InterfaceTest&)> start;  // starts the tween; returns its panel
    float from, to, seconds;
    Ease ease;
    bool touchPadOn;
  };
  const Case cases[] = {
      {"win pop-in", 0, [](InterfaceTest& t) -> GameObject& { t.hub->WinLevel(); return *t.ui->WinLevelPanel; }, 0, 1, 0.3f, Ease::OutBack, false},
      {"game-over pop-in", 0, [](InterfaceTest& t) -> GameObject& { t.hub->GameOver(); return *t.ui->GameOverPanel; }, 0, 1, 0.5f, Ease::OutBack, false},
      {"shop pop-in", 5, [](InterfaceTest& t) -> GameObject& { return t.Shop(); }, 0, 1, 0.3f, Ease::OutBack, false},
      {"shop shrink", 5, [](InterfaceTest& t) -> GameObject& {
         t.Frames(29);
         t.Tap(kEmptyScreen);
         t.Frames(1);
         return t.Shop();
       }, 1, 0, 0.15f, Ease::InBack, true},
      {"combo pop-in", 0, [](InterfaceTest& t) -> GameObject& { t.hub->ClonerBallHit(nullptr); return *t.ui->ComboCounterPanel; }, 0, 1, 0.5f, Ease::OutBack, true},
      {"combo shrink", 0, [](InterfaceTest& t) -> GameObject& {
         t.hub->ClonerBallHit(nullptr);
         t.Frames(128);  // 2.0 s: the combo ends
         return *t.ui->ComboCounterPanel;
       }, 1, 0, 0.3f, Ease::Linear, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    Store().SetFloat("playerMoney", c.money);
    Build();
    Frames(1);  // the level's first frame (the shop opens here)
    GameObject& panel = c.start(*this);
    const int frames = int(std::lround(0.4f * c.seconds / kFrame));  // a tween moves from the frame after its start
    Frames(frames);
    const float expected = c.from + (c.to - c.from) * ApplyEase(c.ease, frames * kFrame / c.seconds);
    EXPECT_TRUE(Active(panel));
    EXPECT_NEAR(Scale(panel), expected, 1e-4f);
    EXPECT_EQ(Active(TouchPadPanel()), c.touchPadOn);
  }
}

// The final camera event: 1.0 s later the money-sprite panel, 2.0 s later the win panel, with the
// touch pad hidden. A win event during the wait pops the win panel at once.
TEST_F(InterfaceTest, LevelEndSequenceShowsTheMoneySpritesAfterOneSecondAndTheWinPanelAfterTwo) {
  Build();
  Frames(2);
  hub->FinalCam(nullptr);
  Frames(63);
  EXPECT_FALSE(Active(*ui->MoneySpritesPanel));
  Frames(1);  // 1.0 s
  EXPECT_TRUE(Active(*ui->MoneySpritesPanel));
  EXPECT_FALSE(Active(*ui->WinLevelPanel));
  EXPECT_TRUE(Active(TouchPadPanel()));
  Frames(63);
  EXPECT_FALSE(Active(*ui->WinLevelPanel));
  Frames(1);  // 2.0 s
  EXPECT_TRUE(Active(*ui->WinLevelPanel));
  EXPECT_FALSE(Active(TouchPadPanel()));
  Frames(20);
  EXPECT_NEAR(Scale(*ui->WinLevelPanel), 1.0f, 1e-4f);
}

TEST_F(InterfaceTest, PanelButtonsRaiseNextLevelAndRestart) {
  Build();
  Frames(2);
  hub->WinLevel();
  EXPECT_TRUE(Active(*ui->WinLevelPanel));
  EXPECT_FALSE(Active(TouchPadPanel()));
  Frames(30);
  Tap(kPanelButton);
  Frames(3);
  EXPECT_EQ(purchases->next, 1);
  EXPECT_EQ(purchases->restart, 0);

  ui->WinLevelPanel->SetActive(false);
  hub->GameOver();
  EXPECT_TRUE(Active(*ui->GameOverPanel));
  Frames(40);
  Tap(kPanelButton);
  Frames(3);
  EXPECT_EQ(purchases->restart, 1);
  EXPECT_EQ(purchases->next, 1);
}

// A level ends once. A stalled fence can win the level while the last launch is still rolling; that
// launch's failed check then raises a game over, which must not cover the win (nor a win a game over).
TEST_F(InterfaceTest, TheFirstEndOfALevelStaysAndALaterEndOfTheOtherKindIsNotShown) {
  Build();
  Frames(2);
  struct Case {
    bool winFirst;
    const char* what;
  };
  for (const Case& c : {Case{true, "a failed launch after the win shows the game-over panel"},
                        Case{false, "a stall after the game over shows the win panel"}}) {
    GameObject& stays = c.winFirst ? *ui->WinLevelPanel : *ui->GameOverPanel;
    GameObject& hidden = c.winFirst ? *ui->GameOverPanel : *ui->WinLevelPanel;
    const auto end = [&](bool win) { win ? hub->WinLevel() : hub->GameOver(); };
    ui->WinLevelPanel->SetActive(false);
    ui->GameOverPanel->SetActive(false);
    end(c.winFirst);
    Frames(40);
    end(!c.winFirst);
    Frames(40);
    EXPECT_TRUE(Active(stays)) << c.what;
    EXPECT_FALSE(Active(hidden)) << c.what;
  }
}

namespace {

/// A store in memory that notes, in order, each key set and each Sync.
class SyncJournal final : public KeyValueStore {
 public:
  std::vector<std::string> entries;
  int GetInt(std::string_view key, int fallback) override { return _inner->GetInt(key, fallback); }
  float GetFloat(std::string_view key, float fallback) override { return _inner->GetFloat(key, fallback); }
  void SetInt(std::string_view key, int value) override {
    _inner->SetInt(key, value);
    entries.emplace_back(key);
  }
  void SetFloat(std::string_view key, float value) override {
    _inner->SetFloat(key, value);
    entries.emplace_back(key);
  }
  void Sync() override { entries.emplace_back("sync"); }

 private:
  std::unique_ptr<KeyValueStore> _inner = OpenMemoryStore();
};

}  // namespace

// A power cut keeps only what the store has synced: each purchase syncs after all of its sets, and so
// does each end of a level, won or lost. Nothing else syncs (a clone payment is a set of the level's).
TEST_F(InterfaceTest, PurchasesAndLevelEndsSyncTheStoreAfterTheirSets) {
  auto journal = std::make_unique<SyncJournal>();
  SyncJournal& j = *journal;
  engine->SetStore(std::move(journal));
  Store().SetFloat("playerMoney", 100);
  Build();
  Frames(3);
  j.entries.clear();
  hub->IncomeUpgrade();
  EXPECT_EQ(j.entries, (std::vector<std::string>{"incomeUpgradePrice", "playerMoney", "moneyDelta", "sync"}));
  j.entries.clear();
  hub->BallClonerUpgrade();
  EXPECT_EQ(j.entries, (std::vector<std::string>{"ballUpgradePrice", "playerMoney", "cloneDelta", "sync"}));
  j.entries.clear();
  Frames(5);
  EXPECT_EQ(j.entries, std::vector<std::string>{});
  hub->WinLevel();
  EXPECT_EQ(j.entries, std::vector<std::string>{"sync"});
  ui->WinLevelPanel->SetActive(false);
  hub->GameOver();
  EXPECT_EQ(j.entries, (std::vector<std::string>{"sync", "sync"}));
}
