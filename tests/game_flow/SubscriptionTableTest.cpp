// Subscription tables: a component subscribes its entries in table order when enabled and removes
// exactly those when disabled; every subscribing component of the game lists its handlers in the order
// the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "game/ball/BallLaunchController.h"
#include "game/ball/TouchPad.h"
#include "game/camera/Follower.h"
#include "game/course/BallIdentifier.h"
#include "game/flow/EventsManager.h"
#include "game/flow/Gamemanager.h"
#include "game/flow/SubscriptionTable.h"

using namespace engine;
using namespace game;

namespace {

// Shared by all probes, so it records the order of calls across components as well as within one.
// It must be cleared before each sequence that is checked.
std::vector<std::string> gCalls;

/// Two handlers on one event with another event's handler between them.
class Probe : public Behaviour {
 public:
  std::string name;
  void First() { gCalls.push_back(name + ".first"); }
  void Second() { gCalls.push_back(name + ".second"); }
  void Over() { gCalls.push_back(name + ".over"); }

  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnFenceBreak, &Probe::First>,
                                          Handle<EventsManager::OnGameOver, &Probe::Over>,
                                          Handle<EventsManager::OnFenceBreak, &Probe::Second>>;
  // Appends the entries to the events' lists, so a probe enabled later is called after those
  // already there.
  void OnEnable() override { Subscriptions::Subscribe(*this); }
  void OnDisable() override { Subscriptions::Unsubscribe(*this); }
};

struct TableTest : ::testing::Test {
  Engine engine;
  void SetUp() override {
    EventsManager::ClearAllEvents();
    gCalls.clear();
  }
  // The engine is a member and outlives this call, so the lists are emptied while its components
  // still exist.
  void TearDown() override { EventsManager::ClearAllEvents(); }

  Probe& AddProbe(const std::string& name) {
    // The component is enabled inside AddComponent, before it has its name; the tests count its
    // handlers without running a frame.
    auto& p = engine.CreateObject(name).AddComponent<Probe>();
    p.name = name;
    return p;
  }
  // Sums over every event, not just those of a table, so zero means that nothing is left anywhere.
  static std::size_t HandlersInAllEvents() {
    std::size_t n = 0;
    for (const GameEventBase* e : GameEventBase::All()) n += e->Count();
    return n;
  }
};

// Reads the names from the table type itself, so no component has to be created.
template <class Table>
std::vector<std::string> TableEvents() {
  std::vector<std::string> names;
  for (const GameEventBase* e : Table::Events()) names.push_back(e->Name());
  return names;
}

/// A subscribing component of the game: its table, and the order of handlers the game relies on.
struct Case {
  const char* component;
  // Hides the component's type behind Behaviour, so that one loop can create and disable them all.
  std::function<Behaviour&(GameObject&)> add;
  std::vector<std::string> table;
  // Written out by hand, while `table` comes from the component's code, so a reordered or dropped
  // entry shows as a difference.
  std::vector<std::string> expected;
};

template <class T>
Case CaseOf(const char* component, std::vector<std::string> expected) {
  // The explicit return type is needed: without it the lambda would return the component by value
  // instead of a reference to the one in the scene.
  return Case{component, [](GameObject& o) -> Behaviour& { return o.AddComponent<T>(); },
              TableEvents<typename T::Subscriptions>(), std::move(expected)};
}

}  // namespace

TEST_F(TableTest, HandlersRunInTableOrderAndDisableRemovesExactlyTheComponentsOwn) {
  Probe& a = AddProbe("a");
  Probe& b = AddProbe("b");
  // Two probes with two fence entries each give 4, and one game-over entry each gives 2.
  EXPECT_EQ(EventsManager::OnFenceBreak.Count(), 4u);
  EXPECT_EQ(EventsManager::OnGameOver.Count(), 2u);

  EventsManager::OnFenceBreak.Invoke();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.first", "a.second", "b.first", "b.second"}));

  a.SetEnabled(false);
  gCalls.clear();
  EventsManager::OnFenceBreak.Invoke();
  // Besides the order, this shows that disabling a removed its entry from the second event too.
  EventsManager::OnGameOver.Invoke();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b.first", "b.second", "b.over"}));

  b.SetEnabled(false);
  EXPECT_EQ(HandlersInAllEvents(), 0u);

  // Enabled again, a goes to the end of every list.
  a.SetEnabled(true);
  // At this point the order is a, b. Switching a off and on again is what moves both its handlers
  // behind b's.
  b.SetEnabled(true);
  a.SetEnabled(false);
  a.SetEnabled(true);
  gCalls.clear();
  EventsManager::OnFenceBreak.Invoke();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b.first", "b.second", "a.first", "a.second"}));
}

TEST_F(TableTest, EachGameComponentSubscribesItsTableAndRemovesAllOfIt) {
  const std::vector<Case> cases = {
      CaseOf<Gamemanager>("Gamemanager", {"OnClonerBallHit", "OnCheckAfterShoot", "OnNextLevel", "OnIncomeUpgrade",
                                          "OnBallClonerUpgrade", "OnRestartLevel"}),
      CaseOf<BallLaunchController>("BallLaunchController", {"OnGameOver", "OnFinalRamp", "OnChangeOrientation"}),
      CaseOf<TouchPad>("TouchPad", {"OnPassClosestBall", "OnGameOver"}),
      CaseOf<BallIdentifier>("BallIdentifier", {"OnFenceBreak", "OnFinalFenceBreak"}),
      CaseOf<Follower>("Follower", {"OnNewBallCreated", "OnFirstShot", "OnCameraSpeedChange", "OnFinalCam",
                                    "OnChangeFollowingMethod", "OnUpdateGoal"}),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // A failed expectation does not stop the loop, so this keeps handlers left by one component
    // out of the next one's counts.
    EventsManager::ClearAllEvents();
    EXPECT_EQ(c.table, c.expected);

    Behaviour& component = c.add(engine.CreateObject(c.component));
    // Checks events outside the table too, whose count must be 0, so a subscription made past the
    // table is caught. For TouchPad, two events have one handler each and all others none. Counts
    // say nothing about order, which the comparison above covers.
    for (const GameEventBase* e : GameEventBase::All()) {
      const auto listed = std::count(c.table.begin(), c.table.end(), std::string(e->Name()));
      EXPECT_EQ(e->Count(), std::size_t(listed)) << e->Name();
    }
    component.SetEnabled(false);
    // Disabling alone must empty the lists; the object itself stays in the engine.
    EXPECT_EQ(HandlersInAllEvents(), 0u);
  }
}
