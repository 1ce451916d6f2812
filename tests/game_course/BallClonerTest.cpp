// Cloner balls: fire once on the first ball or clone, pay per clone before making it, launch the new
// balls along world axes and wake their own ball.
#include "game/course/BallCloner.h"
#include "game_course/CourseScene.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>

using namespace coursetest;

namespace {

struct ClonerCase {
  const char* name;
  int cloneDelta;  // -1: key not written (fresh store)
  bool moveForward;
  bool withTemplate;
  int clones;
};

class Cloner : public CourseTest, public ::testing::WithParamInterface<ClonerCase> {
 protected:
  GameObject* cloner = nullptr;
  BallCloner* component = nullptr;

  /// A resting cloner ball at the origin, turned so its forward is world -X, with its identity off
  /// until it fires, and a clone template of the same layout tagged "Clone".
  void MakeCloner(bool withTemplate) {
    BallOptions ball;
    ball.controller = true;
    cloner = &MakeBall("Cloner", Vec3(0, 0.5f, 0), ball);
    cloner->GetTransform().SetRotation(AngleAxis(-90, Vec3(0, 1, 0)));
    cloner->GetComponent<BallIdentifier>()->SetEnabled(false);
    component = &cloner->AddComponent<BallCloner>();
    if (withTemplate) {
      auto& clone = engine->CreateTemplate("Clone");
      BallOptions o;
      o.tag = "Clone";
      o.controller = true;
      o.isInLevel = false;
      BuildBall(clone, o);
      component->ballTemplate = &clone;
    }
  }
  std::vector<GameObject*> Clones() const {
    std::vector<GameObject*> out;
    for (auto* c : engine->FindAll<BallIdentifier>(true))
      if (c->GetGameObject().CompareTag("Clone")) out.push_back(&c->GetGameObject());
    return out;
  }
  /// Runs frames until the cloner fires; returns whether it did.
  bool RunUntilFired(int maxFrames = 30) {
    for (int i = 0; i < maxFrames && !component->SpawnedBalls(); ++i) Frames(1);
    return component->SpawnedBalls();
  }
};

}  // namespace

TEST_P(Cloner, FiresOncePayingEachCloneAndLaunchingItAlongAWorldAxis) {
  const ClonerCase& c = GetParam();
  if (c.cloneDelta >= 0) Store().SetInt("cloneDelta", c.cloneDelta);
  MakeCloner(c.withTemplate);
  component->_moveForward = c.moveForward;
  LogCapture log;
  MakeBall("Shot", Vec3(0, 0.5f, -0.95f), BallOptions{.identity = false, .layout = false});

  ASSERT_TRUE(RunUntilFired());
  // Checked in the frame of the hit, before the physics moves anything again.
  const Vec3 p = cloner->GetTransform().Position();
  const auto clones = Clones();
  ASSERT_EQ(int(clones.size()), c.clones);
  float money = 0;
  for (int i = 0; i < c.clones; ++i) money += 0.1f;
  EXPECT_EQ(Store().GetFloat("playerMoney", 0), money);
  const Vec3 launch = c.moveForward ? Vec3(0, 0, 10) : Vec3(10, 0, 0);
  for (auto* clone : clones) {
    const Vec3 at = clone->GetTransform().Position();
    EXPECT_EQ(at.y, p.y);
    EXPECT_LE(glm::length(Vec2(at.x - p.x, at.z - p.z)), 0.3f + 1e-5f);
    const Vec3 v = clone->GetComponent<Rigidbody>()->Velocity();
    EXPECT_NEAR(glm::distance(v, launch), 0.0f, 1e-4f);
    EXPECT_TRUE(clone->GetComponentInChildren<BladeSpinController>()->onIsSpinning());
    EXPECT_TRUE(clone->GetComponentInChildren<ParticleSystem>()->IsPlaying());
  }
  // The cloner's own ball rolls off along its own forward (world -X), and wakes up.
  EXPECT_NEAR(cloner->GetComponent<Rigidbody>()->Velocity().x, -10.0f, 1e-3f);
  EXPECT_TRUE(cloner->GetComponent<BallIdentifier>()->Enabled());
  EXPECT_TRUE(cloner->GetComponentInChildren<BladeSpinController>()->onIsSpinning());
  EXPECT_TRUE(cloner->GetComponentInChildren<ParticleSystem>()->IsPlaying());

  // The hub heard of it first, with nothing paid and no ball made.
  ASSERT_EQ(events->Count("OnClonerBallHit"), 1);
  EXPECT_EQ(events->objects[0], cloner);
  EXPECT_EQ(events->moneyAtClonerHit, 0.0f);
  EXPECT_EQ(events->clonesAtClonerHit, 0);

  // The clones push against the cloner as they leave, and the shot ball stays on it: never again.
  Frames(30);
  EXPECT_EQ(events->Count("OnClonerBallHit"), 1);
  EXPECT_EQ(int(Clones().size()), c.clones);
  EXPECT_EQ(Store().GetFloat("playerMoney", 0), money);
  int templateLines = 0;
  for (const auto& line : log.Lines()) templateLines += line.find("ballTemplate") != std::string::npos;
  EXPECT_EQ(templateLines, c.withTemplate ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Store, Cloner,
                         ::testing::Values(ClonerCase{"FreshStore", -1, false, true, 5},
                                           ClonerCase{"Twelve", 12, false, true, 12},
                                           // More than the upgrades reach is damaged data: the most, 12.
                                           ClonerCase{"Thousand", 1000, false, true, 12},
                                           ClonerCase{"IntMax", std::numeric_limits<int>::max(), false, true, 12},
                                           ClonerCase{"Forward", 2, true, true, 2},
                                           ClonerCase{"ZeroClones", 0, false, true, 0},
                                           ClonerCase{"NoTemplate", -1, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cloner, OtherTagsLeaveItReadyToFire) {
  MakeCloner(true);
  auto& ramp = MakeBall("Ramp", Vec3(0, 0.5f, -0.95f), BallOptions{.tag = "Ramp", .identity = false, .layout = false});
  Frames(10);
  EXPECT_FALSE(component->SpawnedBalls());
  EXPECT_EQ(events->Count("OnClonerBallHit"), 0);
  EXPECT_FALSE(cloner->GetComponent<BallIdentifier>()->Enabled());
  ramp.SetActive(false);

  MakeBall("Clone", Vec3(0.95f, 0.5f, 0), BallOptions{.tag = "Clone", .identity = false, .layout = false});
  ASSERT_TRUE(RunUntilFired());
  EXPECT_EQ(events->Count("OnClonerBallHit"), 1);
  EXPECT_EQ(Clones().size(), 5u);
}

// Money and income the store cannot take back: a damaged store's infinities read as the defaults
// (an infinite income on an infinite debt would pay NaN), and a sum past the largest float is held
// there. Either way the burst is paid and the level goes on.
class ClonerOnAStoreFile : public Cloner {
 protected:
  /// Stores `money` and `income` as SQLite reads them, fires a cloner, returns the money after.
  float FireWithStored(const char* money, const char* income) {
    path = ::testing::TempDir() + "mowball-cloner-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    std::filesystem::remove(path);
    { OpenFileStore(path)->SetInt("cloneDelta", 5); }
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = std::string("INSERT INTO progress VALUES ('playerMoney', 'float', ") + money +
                            "), ('moneyDelta', 'float', " + income + ")";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    engine->SetStore(OpenFileStore(path));
    MakeCloner(true);
    MakeBall("Shot", Vec3(0, 0.5f, -0.95f), BallOptions{.identity = false, .layout = false});
    EXPECT_TRUE(RunUntilFired());
    EXPECT_EQ(Clones().size(), 5u);
    return Store().GetFloat("playerMoney", -1);
  }
  void TearDown() override {
    Cloner::TearDown();
    std::filesystem::remove(path);
  }
  std::string path;
};

TEST_F(ClonerOnAStoreFile, InfiniteStoredMoneyAndIncomeReadAsTheDefaults) {
  float fivePaid = 0;
  for (int i = 0; i < 5; ++i) fivePaid += 0.1f;
  EXPECT_EQ(FireWithStored("-9e999", "9e999"), fivePaid);
}

TEST_F(ClonerOnAStoreFile, APaymentPastTheLargestFloatIsHeldThere) {
  EXPECT_EQ(FireWithStored("3.4028234663852886e38", "3.4028234663852886e38"), std::numeric_limits<float>::max());
}
