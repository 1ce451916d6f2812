// The upgrade shop: when it opens and closes, its price texts, its off and max states, and the
// purchases its buttons raise (carried out by the game manager), played with presses on the buttons.
#include "game_ui/InterfaceScene.h"

using namespace uitest;

namespace {

bool Active(const GameObject* o) { return o->ActiveSelf(); }

}  // namespace

TEST_F(InterfaceTest, ShopOpensAtLevelStartWhenThereIsMoney) {
  for (float money : {0.0f, 0.5f}) {
    SCOPED_TRACE(money);
    StartOver();
    Store().SetFloat("playerMoney", money);
    Build();
    Frames(1);
    EXPECT_EQ(Active(&Shop()), money > 0);
    EXPECT_EQ(Active(&TouchPadPanel()), money == 0) << "the shop covers the touch pad";
    Frames(20);
    if (money > 0) {
      EXPECT_NEAR(Shop().GetTransform().LocalScale().x, 1.0f, 1e-4f);
    }
  }
}

TEST_F(InterfaceTest, ShopClosesOnAPressOnTheEmptyScreenButNotOnAPressOnOneOfItsButtons) {
  Store().SetFloat("playerMoney", 0.5f);  // both rows unaffordable: the off buttons cover the buy buttons
  Build();
  Frames(30);
  Tap(kIncomeButton);
  Frames(3);
  Tap(kCloneButton);
  Frames(20);
  EXPECT_TRUE(Active(&Shop()));
  EXPECT_FALSE(Active(&TouchPadPanel()));
  EXPECT_EQ(purchases->income + purchases->clones, 0);

  Tap(kEmptyScreen);
  Frames(1);  // the press: the touch pad is back at once, the shop shrinks for 0.15 s
  EXPECT_TRUE(Active(&TouchPadPanel()));
  EXPECT_TRUE(Active(&Shop()));
  Frames(10);
  EXPECT_FALSE(Active(&Shop()));
  EXPECT_TRUE(Active(&TouchPadPanel()));
  EXPECT_EQ(Shop().GetTransform().LocalScale(), Vec3(0));
}

// Prices in the general number format on both texts of a row, off buttons when the money is below the
// price (equal money is enough), max buttons at the last level; a level outside a table shows the
// last price as exhausted.
TEST_F(InterfaceTest, PriceTextsAndOffAndMaxButtonsFollowTheStore) {
  struct Case {
    int incomeLevel, cloneLevel;
    float money;
    const char *incomePrice, *clonePrice;
    bool offIncome, offClone, maxIncome, maxClone;
  };
  const Case cases[] = {
      {0, 0, 1.5f, "2", "2", true, true, false, false},
      {0, 0, 2.0f, "2", "2", false, false, false, false},
      {2, 6, 45, "40", "640", false, true, false, false},
      {3, 7, 5, "80", "1280", true, true, true, true},
      {4, -1, 5000, "80", "1280", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.incomeLevel) + "/" + std::to_string(c.cloneLevel));
    StartOver();
    Store().SetInt("incomeUpgradePrice", c.incomeLevel);
    Store().SetInt("ballUpgradePrice", c.cloneLevel);
    Store().SetFloat("playerMoney", c.money);
    Build();
    Frames(1);
    EXPECT_EQ(ui->incomePriceText->text, c.incomePrice);
    EXPECT_EQ(ui->offIncomePriceText->text, c.incomePrice);
    EXPECT_EQ(ui->ballUpgradePriceText->text, c.clonePrice);
    EXPECT_EQ(ui->offBallUpgradePriceText->text, c.clonePrice);
    EXPECT_EQ(Active(ui->offIncomePriceUpgradeButton.Get()), c.offIncome);
    EXPECT_EQ(Active(ui->offBallCloneUpgradeButton.Get()), c.offClone);
    EXPECT_EQ(Active(ui->maxIncomePriceUpgradeButton.Get()), c.maxIncome);
    EXPECT_EQ(Active(ui->maxBallCloneUpgradeButton.Get()), c.maxClone);
  }
}

TEST_F(InterfaceTest, AnOffButtonStaysOnWhenTheMoneyRisesLater) {
  Store().SetFloat("playerMoney", 1);
  Build();
  Frames(1);
  ASSERT_TRUE(Active(ui->offIncomePriceUpgradeButton.Get()));
  Store().SetFloat("playerMoney", 100);
  Frames(2);
  EXPECT_TRUE(Active(ui->offIncomePriceUpgradeButton.Get()));
  EXPECT_TRUE(Active(ui->offBallCloneUpgradeButton.Get()));
}

// Money equal to the price buys: the game manager takes the price, stores the next level and the new
// income, and the next frame shows the next price with the row now unaffordable.
TEST_F(InterfaceTest, APressWithMoneyEqualToThePriceBuysAndTheNextFrameShowsTheNextPrice) {
  Store().SetFloat("playerMoney", 2);
  Build();
  Frames(30);
  Tap(kIncomeButton);
  Frames(3);
  EXPECT_EQ(purchases->income, 1);
  EXPECT_EQ(Store().GetInt("incomeUpgradePrice", 0), 1);
  EXPECT_EQ(Store().GetFloat("playerMoney", 0), 0.0f);
  EXPECT_FLOAT_EQ(Store().GetFloat("moneyDelta", 0.1f), 0.2f);
  Frames(1);
  EXPECT_EQ(ui->incomePriceText->text, "20");
  EXPECT_TRUE(Active(ui->offIncomePriceUpgradeButton.Get()));
  EXPECT_TRUE(Active(&Shop())) << "a press on a shop button leaves the shop open";
}

// The buy operations as the buttons call them: raised only when the money covers the price; at the
// last level the press still raises (the game manager refuses it); outside a table nothing is raised.
TEST_F(InterfaceTest, PurchasesAreRaisedOnlyWhenAffordableAndInsideTheTable) {
  struct Case {
    int level;
    float money;
    int raised;
  };
  const Case cases[] = {{0, 1.99f, 0}, {0, 2, 1}, {2, 45, 1}, {7, 2000, 1}, {8, 1e6f, 0}, {-1, 1e6f, 0}};
  Build();
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " with " + std::to_string(c.money));
    Store().SetInt("incomeUpgradePrice", c.level);
    Store().SetInt("ballUpgradePrice", c.level);
    Store().SetFloat("playerMoney", c.money);
    const int income = purchases->income, clones = purchases->clones;
    ui->IncomeUpgrade();
    Store().SetInt("ballUpgradePrice", c.level);
    Store().SetFloat("playerMoney", c.money);
    ui->BallClonerUpdate();
    EXPECT_EQ(purchases->income - income, c.level < 4 ? c.raised : 0);
    EXPECT_EQ(purchases->clones - clones, c.raised);
  }
  // The maximum clone level: raised, and the game manager changes nothing.
  Store().SetInt("ballUpgradePrice", 7);
  Store().SetFloat("playerMoney", 2000);
  ui->BallClonerUpdate();
  EXPECT_EQ(Store().GetInt("ballUpgradePrice", 0), 7);
  EXPECT_EQ(Store().GetFloat("playerMoney", 0), 2000.0f);
}
