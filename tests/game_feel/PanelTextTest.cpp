// What the panels tell: the level's result, the shop rows' levels and next gains, the tutorial hand.
#include "game/ui/DragHint.h"
#include "game/ui/LevelResult.h"
#include "game/ui/ShopRowInfo.h"
#include "game_feel/FeelScene.h"

using namespace feeltest;

TEST_F(FeelTest, TheWinPanelTellsTheMoneyTheLevelEarnedAndTheClonesItMade) {
  Store().SetFloat("playerMoney", 10);
  Text& earned = Element("Earned", {540, 1000}).AddComponent<Text>();
  Text& clones = Element("Clones", {540, 900}).AddComponent<Text>();
  auto& result = Make<LevelResult>("Result", [&](LevelResult& r) {
    r.earnedText = &earned;
    r.clonesText = &clones;
  });
  // The first frame takes the stored 10 as the starting point, so money from earlier levels does
  // not count as earned.
  Frames(1);
  EXPECT_EQ(earned.text, "+0.00");
  Store().SetFloat("playerMoney", 8);  // a purchase in the shop is not a loss of the level
  Frames(1);
  for (float money : {8.5f, 9.0f, 12.25f}) {
    Store().SetFloat("playerMoney", money);
    Frames(1);
  }
  // Only rises are added up: 0.5 + 0.5 + 3.25 = 4.25. Comparing the end with the start, 12.25 -
  // 10, would give 2.25 and charge the purchase to the level.
  EXPECT_FLOAT_EQ(result.Earned(), 4.25f);
  EXPECT_EQ(earned.text, "+4.25");

  EXPECT_EQ(clones.text, "0 clones");
  Store().SetInt("cloneDelta", 1);
  hub->ClonerBallHit(nullptr);
  Frames(1);
  EXPECT_EQ(clones.text, "1 clone");
  Store().SetInt("cloneDelta", 6);  // each hit makes what is stored at that moment
  hub->ClonerBallHit(nullptr);
  Frames(1);
  // 1 + 6 = 7. Multiplying the hits by the latest stored count would give 2 * 6 = 12.
  EXPECT_EQ(clones.text, "7 clones");
}

TEST_F(FeelTest, ShopRowsTellTheirLevelAndWhatTheNextPurchaseGives) {
  struct Case {
    ShopRow row;
    int level, cloneDelta;
    const char* levelText;
    const char* next;
  };
  // Stored levels count from 0 and the shown ones from 1, so 2 reads as LEVEL 3. Income ends at
  // stored level 3 and clones at 7. The clone row names the total after buying, the stored count
  // plus one: 9 becomes 10 clones.
  const Case cases[] = {
      {ShopRow::Income, 0, 5, "LEVEL 1", "+0.1 per clone"},
      {ShopRow::Income, 2, 5, "LEVEL 3", "+0.1 per clone"},
      {ShopRow::Income, 3, 5, "LEVEL 4", "MAX"},
      {ShopRow::Clones, 0, 5, "LEVEL 1", "6 clones"},
      {ShopRow::Clones, 4, 9, "LEVEL 5", "10 clones"},
      {ShopRow::Clones, 7, 12, "LEVEL 8", "MAX"},
      {ShopRow::Clones, 40, 99, "LEVEL 8", "MAX"},  // a damaged store reads as the last level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.levelText) + " " + c.next);
    // Despite their names these two keys hold the level of an upgrade, not its price.
    Store().SetInt(c.row == ShopRow::Income ? "incomeUpgradePrice" : "ballUpgradePrice", c.level);
    Store().SetInt("cloneDelta", c.cloneDelta);
    // Each case gets its own texts, so the rows left over from earlier cases cannot write into the
    // ones being checked.
    Text& level = Element("Level", {0, 0}).AddComponent<Text>();
    Text& next = Element("Next", {0, 0}).AddComponent<Text>();
    Make<ShopRowInfo>("Row", [&](ShopRowInfo& r) {
      r.row = c.row;
      r.levelText = &level;
      r.nextText = &next;
    });
    Frames(1);
    EXPECT_EQ(level.text, c.levelText);
    EXPECT_EQ(next.text, c.next);
  }
}

TEST_F(FeelTest, TheTutorialHandSweepsAlongTheDragAndBack) {
  GameObject& hand = engine->CreateObject("Hand", canvas->GetTransform());
  hand.AddComponent<RectTransform>().SetAnchoredPosition(Vec2(100, -500));
  hand.AddComponent<DragHint>();
  Frames(1);
  const float middle = 100;
  EXPECT_NEAR(hand.GetTransform().LocalPosition().x, middle - 220, 1) << "it starts at one end";
  float lowest = 1e9f, highest = -1e9f;
  // Two seconds of frames, long enough for the hand to reach both ends, x = -120 and x = 320. A
  // frame need not fall exactly on a turning point, hence the tolerance of 8 below. The height
  // must not change at all.
  for (int i = 0; i < 128; ++i) {
    Frames(1);
    lowest = std::min(lowest, hand.GetTransform().LocalPosition().x);
    highest = std::max(highest, hand.GetTransform().LocalPosition().x);
    EXPECT_EQ(hand.GetTransform().LocalPosition().y, -500);
  }
  EXPECT_NEAR(lowest, middle - 220, 8);
  EXPECT_NEAR(highest, middle + 220, 8);
}
