// The game manager over real scenes of a build: failed-launch counting and game over, the first-shot
// event on every release, the two upgrades against the store (damaged levels included), and level
// loading. The boot component loads the stored level a second after start.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/EngineModules.h"
#include "engine/core/Log.h"
#include "engine/runtime/Analytics.h"
#include "engine/runtime/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "game/GameComponents.h"
#include "game/flow/EventsManager.h"
#include "game/flow/Gamemanager.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/Splash.h"
#include "support/GameTest.h"

using namespace engine;
using namespace game;

namespace {

// 50 frames to a second: 45 frames are 0.9 s and 60 are 1.2 s.
constexpr float kFrame = 0.02f;

/// Counts the manager's announcements; one lives in every scene of the test build.
class FlowProbe : public Behaviour {
 public:
  int gameOvers = 0;
  int firstShots = 0;
  void OnEnable() override {
    // Subscribing on enable and unsubscribing on disable ties the probe to its scene, so a probe
    // of a scene that has been left does not go on counting.
    EventsManager::OnGameOver.Subscribe<&FlowProbe::Over>(*this);
    EventsManager::OnFirstShot.Subscribe<&FlowProbe::Shot>(*this);
  }
  void OnDisable() override {
    EventsManager::OnGameOver.Unsubscribe<&FlowProbe::Over>(*this);
    EventsManager::OnFirstShot.Unsubscribe<&FlowProbe::Shot>(*this);
  }
  void Over() { ++gameOvers; }
  void Shot() { ++firstShots; }
};

int LinesWith(const LogCapture& log, const std::string& part) {
  int n = 0;
  // Counts lines, not occurrences: the comparison adds 1 for a line that contains the text,
  // however often it does.
  for (const std::string& l : log.Lines()) n += l.find(part) != std::string::npos;
  return n;
}

class FlowFixture : public gametest::GameTest {
 protected:
  // Set by Build, so Pointer may be used only after it.
  ScriptedInput* input = nullptr;

  /// A build of `scenes` scenes; index 0 boots with a Splash when `withSplash`, every other scene
  /// (and the boot scene otherwise) holds a hub, a game manager, an event system and a probe.
  void Build(int scenes, bool withSplash = false, bool withHub = true) {
    // Each call starts a new engine, which lets a test boot more than once by calling Build again.
    input = &gametest::ScriptInput(StartEngine());
    std::vector<BuildEntry> build;
    for (int i = 0; i < scenes; ++i) {
      BuildEntry e;
      e.name = "scene" + std::to_string(i);
      const bool boot = i == 0 && withSplash;
      // The flags are captured by value because the scene is built when it is loaded, often long
      // after this loop and Build itself have ended.
      e.build = [boot, withHub](Engine& en, Scene& s) {
        if (boot) {
          en.CreateObject("Splash", &s).AddComponent<Splash>();
          return;
        }
        if (withHub) en.CreateObject("Hub", &s).AddComponent<EventsManager>();
        en.CreateObject("EventSystem", &s).AddComponent<EventSystem>();
        en.CreateObject("Gamemanager", &s).AddComponent<Gamemanager>();
        en.CreateObject("Probe", &s).AddComponent<FlowProbe>();
      };
      build.push_back(std::move(e));
    }
    // The list has to be in place before Start, which opens scene 0 from it.
    engine->GetScenes().SetBuildList(std::move(build));
    engine->Start();
  }
  // Switches the scene at once. The levels loaded through the game manager, by contrast, are only
  // there after the next step.
  void Open(int buildIndex) { engine->GetScenes().LoadSceneImmediate(buildIndex); }
  int ActiveIndex() { return engine->GetScenes().ActiveScene().BuildIndex(); }
  // Looked up anew on each call, since loading a level replaces the probe. Its counts therefore
  // begin at 0 in each scene.
  FlowProbe& Probe() { return *engine->FindAll<FlowProbe>().at(0); }
  // Needs a live hub, so a test built without one must raise the static events directly.
  EventsManager& Hub() { return *EventsManager::Instance; }
  KeyValueStore& Store() { return engine->GetStore(); }
  void Pointer(InputEvent::Kind kind) {
    InputEvent e;
    e.kind = kind;
    e.position = Vec2(300, 300);
    // Scheduled for the coming frame, so nothing happens until the engine is stepped. A press and
    // its release need a step each to arrive in separate frames.
    input->AddAtFrame(engine->GetTime().FrameCount() + 1, e);
  }
};

// --- Failed launches ---

struct ChecksCase {
  const char* name;
  const char* script;  // 'c': a cloner ball fires, '.': an after-shot check
  std::vector<int> gameOversAfterEachCheck;
};

class CloneChecks : public FlowFixture, public ::testing::WithParamInterface<ChecksCase> {};

// A check fails when no cloner ball was hit since the previous check. The third failure raises
// game over, and so does every check after it.
TEST_P(CloneChecks, CountsFailedLaunchesInTotalAndRepeatsGameOver) {
  const ChecksCase& c = GetParam();
  // The smallest build with a level: index 0 is the boot place and index 1 the level that is
  // opened.
  Build(2);
  Open(1);
  GameObject& cloner = engine->CreateObject("Cloner");
  std::vector<int> seen;
  for (const char* p = c.script; *p; ++p) {
    if (*p == 'c') Hub().ClonerBallHit(&cloner);
    if (*p == '.') {
      Hub().CheckAfterShoot();
      seen.push_back(Probe().gameOvers);
    }
  }
  EXPECT_EQ(seen, c.gameOversAfterEachCheck);
}

// In ".c..c.." checks 1, 3 and 5 fail while 2 and 4 follow a hit, so the third failure falls on
// the fifth check. A count reset by success would never get past 1 here. In "cc...." two hits save
// a single check and the next three fail. In "...c." the limit has been reached, so even the
// successful check raises game over again.
INSTANTIATE_TEST_SUITE_P(Sequences, CloneChecks,
                         ::testing::Values(ChecksCase{"threeFailsThenEveryCheck", "....", {0, 0, 1, 2}},
                                           ChecksCase{"successesDoNotReset", ".c..c..", {0, 0, 0, 0, 1}},
                                           ChecksCase{"twoClonersCountOnce", "cc....", {0, 0, 0, 1}},
                                           ChecksCase{"successAfterTheLimitStillEnds", "...c.", {0, 0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowFixture, EveryReleaseRaisesFirstShotAlsoOverASelectedButton) {
  Build(2);
  Open(1);
  for (int i = 0; i < 2; ++i) {
    Pointer(InputEvent::Kind::Press);
    engine->Step(kFrame);
    Pointer(InputEvent::Kind::Release);
    engine->Step(kFrame);
  }
  EXPECT_EQ(Probe().firstShots, 2);
  Pointer(InputEvent::Kind::Press);
  engine->Step(kFrame);
  // The button is selected between press and release, so that the release is the event that meets
  // a selection.
  EventSystem::Current(*engine)->SetSelectedGameObject(&engine->CreateObject("Button"));
  Pointer(InputEvent::Kind::Release);
  engine->RunFrames(3, kFrame);
  // Makes sure the selection was still there after the release. Had it been dropped, the count
  // below would say nothing about buttons.
  ASSERT_NE(EventSystem::Current(*engine)->CurrentSelectedGameObject(), nullptr);
  EXPECT_EQ(Probe().firstShots, 3);
}

TEST_F(FlowFixture, WithoutAHubReleasesAndChecksLogOnceAndRaiseNothing) {
  Build(2, false, /*withHub=*/false);
  Open(1);
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    Pointer(InputEvent::Kind::Press);
    engine->Step(kFrame);
    Pointer(InputEvent::Kind::Release);
    engine->Step(kFrame);
    // Hub() cannot be used here, so the static event is raised directly. Three failed checks would
    // reach the limit, so the missing game over comes from the missing hub. The releases and the
    // checks share one message between them.
    EventsManager::OnCheckAfterShoot.Invoke();
  }
  EXPECT_EQ(LinesWith(log, "no event hub"), 1);
  EXPECT_EQ(Probe().firstShots, 0);
  EXPECT_EQ(Probe().gameOvers, 0);
}

// --- Upgrades ---

constexpr int kUnset = -9999;

struct UpgradeCase {
  const char* name;
  bool clone;            // the clone upgrade, else the income upgrade
  // Empty when the key has never been written, which is different from a stored 0.
  std::optional<int> storedLevel;
  bool bought;
  // This and the price are looked at only when the purchase goes through. The cases at the maximum
  // just hold zeros.
  int levelAfter;
  float price;
};

class Upgrades : public FlowFixture, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(Upgrades, WriteLevelMoneyAndRewardOrNothingAtTheMaximum) {
  const UpgradeCase& c = GetParam();
  Build(2);
  Open(1);
  // The key names speak of a price, but what is stored there is the level, from which the price
  // follows.
  const std::string levelKey{c.clone ? ProgressKeys::ballUpgradePrice : ProgressKeys::incomeUpgradePrice};
  if (c.storedLevel) Store().SetInt(levelKey, *c.storedLevel);
  Store().SetFloat(ProgressKeys::playerMoney, 1000);

  if (c.clone) Hub().BallClonerUpgrade();
  else Hub().IncomeUpgrade();

  // Reading with a default that no upgrade can produce tells a key that was never written from one
  // that holds an ordinary value.
  const int level = Store().GetInt(levelKey, kUnset);
  const float money = Store().GetFloat(ProgressKeys::playerMoney, kUnset);
  const float income = Store().GetFloat(ProgressKeys::moneyDelta, kUnset);
  const int clones = Store().GetInt(ProgressKeys::cloneDelta, kUnset);
  // A refused purchase must not even repair the level: a stored 99 is read as the maximum but
  // stays 99 in the store.
  EXPECT_EQ(level, c.bought ? c.levelAfter : c.storedLevel.value_or(kUnset));
  EXPECT_EQ(money, c.bought ? 1000 - c.price : 1000.0f);
  // The income per clone starts from 0.1 when nothing is stored and grows by 0.1. The sum is
  // written out to match the float arithmetic exactly. The reward of the other upgrade has to stay
  // unwritten.
  EXPECT_EQ(income, c.bought && !c.clone ? 0.1f + 0.1f : float(kUnset));
  // 5 clones when nothing is stored, plus the one that was bought.
  EXPECT_EQ(clones, c.bought && c.clone ? 6 : kUnset);
}

// A level below zero is priced as level 0, so -4 costs 2 and becomes 1, not -3. A level past the
// end counts as the maximum, where nothing is sold.
INSTANTIATE_TEST_SUITE_P(
    Levels, Upgrades,
    ::testing::Values(UpgradeCase{"incomeFresh", false, std::nullopt, true, 1, 2},
                      UpgradeCase{"incomeLevel2", false, 2, true, 3, 40},
                      UpgradeCase{"incomeAtMax", false, 3, false, 0, 0},
                      UpgradeCase{"incomeNegativeReadsAsZero", false, -4, true, 1, 2},
                      UpgradeCase{"incomeTooLargeReadsAsMax", false, 99, false, 0, 0},
                      UpgradeCase{"cloneFresh", true, std::nullopt, true, 1, 2},
                      UpgradeCase{"cloneLevel6", true, 6, true, 7, 640},
                      UpgradeCase{"cloneAtMax", true, 7, false, 0, 0},
                      UpgradeCase{"cloneNegativeReadsAsZero", true, -1, true, 1, 2},
                      UpgradeCase{"cloneTooLargeReadsAsMax", true, 1000, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The clone upgrade adds one clone up to the most the upgrades reach; a stored count beyond it
// (damaged data, up to the largest int) is held there instead of overflowing.
TEST_F(FlowFixture, CloneUpgradeNeverCountsPastTheMostClones) {
  Build(2);
  Open(1);
  // Both sides of the limit are covered: 11 still grows to 12, and 12 stays. Only the top is
  // limited, so -3 simply becomes -2.
  const std::pair<int, int> cases[] = {{5, 6}, {11, 12}, {12, 12}, {1000, 12}, {std::numeric_limits<int>::max(), 12}, {-3, -2}};
  for (auto [stored, after] : cases) {
    SCOPED_TRACE(stored);
    // Each case starts again at level 0, so the purchase always goes through and only the limit on
    // clones can shape the result.
    Store().SetInt(ProgressKeys::ballUpgradePrice, 0);
    Store().SetInt(ProgressKeys::cloneDelta, stored);
    Hub().BallClonerUpgrade();
    EXPECT_EQ(Store().GetInt(ProgressKeys::cloneDelta, kUnset), after);
  }
}

TEST_F(FlowFixture, UpgradeLaddersStopAtTheirMaximumAndMayDriveMoneyNegative) {
  Build(2);
  Open(1);
  // One call more than there are levels: the first three buy, and the fourth must change neither
  // the level, the income nor the money.
  for (int i = 0; i < 4; ++i) Hub().IncomeUpgrade();
  EXPECT_EQ(Store().GetInt(ProgressKeys::incomeUpgradePrice, 0), 3);
  // The starting 0.1 plus three purchases, added step by step because the comparison is exact.
  EXPECT_EQ(Store().GetFloat(ProgressKeys::moneyDelta, 0), 0.1f + 0.1f + 0.1f + 0.1f);
  EXPECT_EQ(Store().GetFloat(ProgressKeys::playerMoney, 0), -62.0f);  // no money check here

  Store().SetFloat(ProgressKeys::playerMoney, 2000);
  // Again one call too many: seven purchases take the clones from 5 to 12, which is also the most
  // that can be reached. The eighth must not cost anything, or the money would end below 2000 -
  // 1262 = 738.
  for (int i = 0; i < 8; ++i) Hub().BallClonerUpgrade();
  EXPECT_EQ(Store().GetInt(ProgressKeys::ballUpgradePrice, 0), 7);
  EXPECT_EQ(Store().GetInt(ProgressKeys::cloneDelta, 0), 12);
  EXPECT_EQ(Store().GetFloat(ProgressKeys::playerMoney, 0), 2000.0f - 1262.0f);
}

TEST_F(FlowFixture, KeyNameFieldsChooseTheStoreKeys) {
  Build(2);
  Open(1);
  Gamemanager& manager = *engine->FindAll<Gamemanager>().at(0);
  // Changed after the scene has been opened, so the manager must look the name up when it sells
  // and not keep a copy from its start.
  manager.incomeUpgradePricePrefName = "otherIncomeLevel";
  manager.IncomeUpgrade();
  EXPECT_EQ(Store().GetInt("otherIncomeLevel", kUnset), 1);
  EXPECT_EQ(Store().GetInt(ProgressKeys::incomeUpgradePrice, kUnset), kUnset);
}

// Shop and panel buttons call these operations by name.
TEST_F(FlowFixture, ButtonOperationsAreCallableByName) {
  // Two levels after the boot scene, so that going on from level 1 leads to 2 and can be told
  // apart from staying.
  Build(3);
  Open(1);
  const ComponentRegistry& registry = engine->GetRegistry();
  Gamemanager& manager = *engine->FindAll<Gamemanager>().at(0);
  // The fields are looked up by the names that scene data uses, so renaming one in the class alone
  // fails here.
  for (const char* field : {"playerMoneyPrefName", "moneyDeltaPrefName", "incomeUpgradePricePrefName",
                            "ballUpgradePricePrefName", "cloneDeltaPrefName"})
    EXPECT_NE(registry.Find("Gamemanager")->FindField(field), nullptr) << field;
  EXPECT_TRUE(registry.Invoke(manager, "IncomeUpgrade"));
  EXPECT_TRUE(registry.Invoke(manager, "BallClonerUpgrade"));
  EXPECT_EQ(Store().GetInt(ProgressKeys::incomeUpgradePrice, 0), 1);
  EXPECT_EQ(Store().GetInt(ProgressKeys::ballUpgradePrice, 0), 1);
  EXPECT_TRUE(registry.Invoke(manager, "NextLevel"));
  // The call only asks for the load, which takes place during the next step.
  engine->Step(kFrame);
  EXPECT_EQ(ActiveIndex(), 2);
  // The manager is searched for again because the load has destroyed the one that `manager` refers
  // to.
  EXPECT_TRUE(registry.Invoke(*engine->FindAll<Gamemanager>().at(0), "RestartLevel"));
  engine->Step(kFrame);
  EXPECT_EQ(ActiveIndex(), 2);
}

// --- Levels ---

struct NextCase {
  const char* name;
  int scenes;
  int from;
  int expected;  // -1: nothing to load
};

class NextLevels : public FlowFixture, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevels, NextLevelFollowsTheBuildAndWrapsToTheFirstLevel) {
  const NextCase& c = GetParam();
  Build(c.scenes);
  Open(c.from);
  LogCapture log;
  // Raised through the hub of the open scene, so the request travels by the event to the manager
  // listening there.
  Hub().NextLevel();
  engine->Step(kFrame);
  // When there is nothing to load, the game stays where it is and says so once.
  EXPECT_EQ(ActiveIndex(), c.expected < 0 ? c.from : c.expected);
  EXPECT_EQ(LinesWith(log, "cannot load build index"), c.expected < 0 ? 1 : 0);
}

// The next index is the present one plus one, or 1 when that lies past the build: from 2 in a
// build of 3 it is 1, not the boot scene 0. With a single level this reloads the level itself. A
// build of only the boot scene has no index 1, so the load fails.
INSTANTIATE_TEST_SUITE_P(Builds, NextLevels,
                         ::testing::Values(NextCase{"middle", 5, 3, 4}, NextCase{"firstOfTwo", 3, 1, 2},
                                           NextCase{"lastWrapsToOne", 3, 2, 1},
                                           NextCase{"singleLevelReloads", 2, 1, 1},
                                           NextCase{"bootIsNeverNext", 4, 3, 1},
                                           NextCase{"bootOnlyBuild", 1, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowFixture, RestartReloadsTheSameLevelWithAFreshFailCount) {
  Build(3);
  Open(2);
  // Two failures bring the count one short of the limit. If it survived the restart, the first
  // check in the new scene would already end the game.
  Hub().CheckAfterShoot();
  Hub().CheckAfterShoot();
  Hub().RestarLevel();
  engine->Step(kFrame);
  EXPECT_EQ(ActiveIndex(), 2);
  // The event is static, so a manager that did not unsubscribe when its scene was unloaded would
  // still be called, and every check would be handled twice.
  EXPECT_EQ(EventsManager::OnCheckAfterShoot.Count(), 1u);  // only the new scene's manager listens
  Hub().CheckAfterShoot();
  Hub().CheckAfterShoot();
  EXPECT_EQ(Probe().gameOvers, 0);
  Hub().CheckAfterShoot();
  EXPECT_EQ(Probe().gameOvers, 1);
}

// --- Boot ---

struct BootCase {
  const char* name;
  // Empty for a first start, which has to lead to level 1 without a warning.
  std::optional<int> lastScene;
  int expected;
  bool warns;
};

class Boot : public FlowFixture, public ::testing::WithParamInterface<BootCase> {};

TEST_P(Boot, LoadsTheStoredLevelOneSecondAfterStart) {
  const BootCase& c = GetParam();
  Build(4, /*withSplash=*/true);
  // Written after the engine has started but before its first frame, so it is in place well before
  // the boot component's second is over.
  if (c.lastScene) Store().SetInt(ProgressKeys::lastScene, *c.lastScene);
  LogCapture log;
  engine->RunFrames(45, kFrame);  // 0.9 s
  EXPECT_EQ(ActiveIndex(), 0);
  EXPECT_TRUE(AnalyticsInitialised());
  // The 55 frames make 1.1 s, just past the moment of loading, while the 45 before were just short
  // of it. Together they pin the delay from both sides.
  engine->RunFrames(10, kFrame);
  EXPECT_EQ(ActiveIndex(), c.expected);
  EXPECT_EQ(LinesWith(log, "is not a level of the build"), c.warns ? 1 : 0);
}

// In a build of 4 the levels are 1 to 3. Index 4 is therefore the first one past the end, and 0 is
// the boot scene, which would only lead back to itself. These and negative values fall back to
// level 1 with a warning.
INSTANTIATE_TEST_SUITE_P(Stored, Boot,
                         ::testing::Values(BootCase{"freshStore", std::nullopt, 1, false},
                                           BootCase{"storedLevel", 3, 3, false},
                                           BootCase{"bootSceneIndex", 0, 1, true},
                                           BootCase{"pastTheBuild", 4, 1, true},
                                           BootCase{"negative", -2, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowFixture, AnalyticsIsInitialisedOncePerProcessAcrossBoots) {
  // The state belongs to the process, so an earlier test may already have initialised it. Then
  // neither boot logs the line, otherwise just the first one does.
  const bool before = AnalyticsInitialised();
  LogCapture log;
  for (int boot = 0; boot < 2; ++boot) {
    // A second full start within the same process, with a new engine.
    Build(2, /*withSplash=*/true);
    engine->RunFrames(60, kFrame);
    EXPECT_EQ(ActiveIndex(), 1);
  }
  EXPECT_EQ(LinesWith(log, "analytics: initialised"), before ? 0 : 1);
}

TEST_F(FlowFixture, BootWithoutALevelLogsOnceAndStays) {
  Build(1, /*withSplash=*/true);
  LogCapture log;
  // 1.2 s, past the moment when the level would have been loaded, with frames to spare in which a
  // repeated message would show.
  engine->RunFrames(60, kFrame);
  EXPECT_EQ(ActiveIndex(), 0);
  EXPECT_EQ(LinesWith(log, "no level after the boot scene"), 1);
}

}  // namespace
