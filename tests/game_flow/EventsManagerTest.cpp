// The hub: its instance, a raise through it in subscription order, destroyed components, no
// allocation per raise, the trace, the list of every event, and reaching the hub. The list's own
// rules are pinned in tests/core/HandlerListTest.cpp.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/common/EventTrace.h"
#include "game/flow/EventsManager.h"
#include "support/CountingNew.h"

using namespace engine;
using namespace game;

namespace {

// One list for all listeners, so that it shows the order of calls across objects and not just how
// often each was called.
std::vector<std::string> gCalls;
class Listener : public Behaviour {
 public:
  std::string name = "l";
  void Hit() { gCalls.push_back(name); }
  // The fraction is cut off, so a speed of 20 sent to listener a is recorded as "a:20".
  void Speed(float s) { gCalls.push_back(name + ":" + std::to_string(int(s))); }
};

struct HubTest : ::testing::Test {
  Engine engine;
  EventsManager* hub = nullptr;
  Listener* a = nullptr;
  Listener* b = nullptr;
  void SetUp() override {
    // The handler lists are static and outlive the engine and its hub. They are emptied before and
    // after each test so that no subscription reaches the next one.
    EventsManager::ClearAllEvents();
    gCalls.clear();
    hub = &engine.CreateObject("hub").AddComponent<EventsManager>();
    a = &engine.CreateObject("a").AddComponent<Listener>();
    b = &engine.CreateObject("b").AddComponent<Listener>();
    a->name = "a";
    b->name = "b";
  }
  void TearDown() override { EventsManager::ClearAllEvents(); }
};

}  // namespace

TEST_F(HubTest, CreationSetsTheInstanceAndALaterHubReplacesIt) {
  EXPECT_EQ(EventsManager::Instance.Get(), hub);
  auto& second = engine.CreateObject("hub2").AddComponent<EventsManager>();
  // Adding the component is enough to take over the instance, with no frame in between.
  EXPECT_EQ(EventsManager::Instance.Get(), &second);
}

TEST_F(HubTest, RaiseCallsHandlersInSubscriptionOrderIncludingDuplicates) {
  hub->FenceBreak();  // nobody subscribed: nothing happens
  EventsManager::OnFenceBreak.Subscribe<&Listener::Hit>(*b);
  EventsManager::OnFenceBreak.Subscribe<&Listener::Hit>(*a);
  EventsManager::OnFenceBreak.Subscribe<&Listener::Hit>(*b);
  hub->FenceBreak();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b", "a", "b"}));
  EventsManager::OnFenceBreak.Unsubscribe<&Listener::Hit>(*b);  // removes the last equal one only
  gCalls.clear();
  hub->FenceBreak();
  // With b, a, b subscribed, taking away the last b leaves b, a. Taking away the first would leave
  // a, b, so the order tells the two apart.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(HubTest, AHandlerOfADestroyedComponentIsNeverCalled) {
  EventsManager::OnFenceBreak.Subscribe<&Listener::Hit>(*a);
  EventsManager::OnFenceBreak.Subscribe<&Listener::Hit>(*b);
  // Listener never unsubscribes itself, so the event has to notice that its target is gone and
  // skip it while still calling b.
  engine.DestroyImmediate(a->GetGameObject());
  hub->FenceBreak();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b"}));
}

TEST_F(HubTest, RaisingAllocatesNothing) {
#ifndef MOWBALL_COUNT_ALLOCATIONS
  GTEST_SKIP() << "allocation counting is off under the address sanitizer";
#endif
  EventsManager::OnCameraSpeedChange.Subscribe<&Listener::Speed>(*a);
  // Room is made before the count is read, so that the push_back in the handler does not allocate
  // and get blamed on the raise. Taking the entry off again after each raise keeps the list from
  // growing.
  gCalls.reserve(64);
  long before = gAllocations;
  for (int i = 0; i < 10; ++i) {
    hub->CameraSpeedChange(20);
    gCalls.pop_back();
  }
  // Nobody listens to this event, so the raise with no handlers is measured as well.
  hub->GameOver();
  EXPECT_EQ(gAllocations - before, 0);
}

TEST_F(HubTest, TraceWritesFrameEventAndArgument) {
  std::ostringstream out;
  hub->CameraSpeedChange(10);  // before the tracer came: not traced, and the tracer added later is found
  engine.AddSystem(std::make_unique<EventTrace>(out));
  // One step brings the frame counter to 1, the number that all the expected lines carry.
  engine.Step(0.02f);
  hub->CameraSpeedChange(20);
  hub->NewBallCreated(&a->GetGameObject());
  hub->RestarLevel();
  hub->ChangeOrientation(1);
  // An object is written by its name and a number in its short form, while an event without an
  // argument leaves no space at the end of its line. The restart appears under the name of the
  // event, not that of the hub's method.
  EXPECT_EQ(out.str(), "frame 1 OnCameraSpeedChange 20\nframe 1 OnNewBallCreated a\nframe 1 OnRestartLevel\nframe 1 OnChangeOrientation 1\n");
}

TEST(EventTraceTest, IgnoredEventsAreLeftOut) {
  std::ostringstream out;
  EventTrace trace(out, {"OnPassClosestBall"});
  trace.Write(3, "OnPassClosestBall", "Aim Pivot");
  // The empty argument also checks that nothing follows the event's name.
  trace.Write(3, "OnFirstShot", "");
  EXPECT_EQ(out.str(), "frame 3 OnFirstShot\n");
}

TEST_F(HubTest, EveryEventIsListedUnderItsOwnNameInDeclarationOrderAndClearsWithTheRest) {
  std::vector<std::string> names;
  for (const GameEventBase* e : GameEventBase::All()) names.push_back(e->Name());
  EXPECT_EQ(names, (std::vector<std::string>{
                       "OnClonerBallHit", "OnNewBallCreated", "OnFirstShot", "OnCameraSpeedChange", "OnGameOver",
                       "OnCheckAfterShoot", "OnFinalCam", "OnNextLevel", "OnIncomeUpgrade", "OnBallClonerUpgrade",
                       "OnFenceBreak", "OnFinalFenceBreak", "OnChangeFollowingMethod", "OnRestartLevel", "OnWinLevel",
                       "OnFinalRamp", "OnUpdateGoal", "OnChangeOrientation", "OnPassClosestBall"}));

  // Two handlers on different kinds of event, so that the final check on emptiness has something
  // to prove.
  EventsManager::OnFenceBreak.Subscribe<&Listener::Hit>(*a);
  EventsManager::OnCameraSpeedChange.Subscribe<&Listener::Speed>(*b);
  {
    // An event of its own lists itself while it lives and is cleared with the hub's.
    GameEvent<float> local("local");
    local.Subscribe<&Listener::Speed>(*a);
    // A new event is added at the end of the list, behind those of the hub.
    ASSERT_EQ(GameEventBase::All().back(), &local);
    EventsManager::ClearAllEvents();
    EXPECT_TRUE(local.Empty());
  }
  // Leaving the block destroys the local event, which must take itself off the list. Otherwise the
  // list would keep a pointer to a dead object and the loop below would follow it.
  EXPECT_EQ(GameEventBase::All().size(), 19u);
  for (const GameEventBase* e : GameEventBase::All()) EXPECT_TRUE(e->Empty()) << e->Name();
}

TEST_F(HubTest, ReachGivesTheHubOrSaysOnceThatThereIsNone) {
  // The caller holds the flag that limits the message to one, so each caller reports a missing hub
  // once for itself. The successful call below must not use it up.
  LogOnce missing;
  EXPECT_EQ(EventsManager::Reach(*a, missing, "nothing is announced"), hub);
  engine.DestroyImmediate(hub->GetGameObject());
  LogCapture log;
  EXPECT_EQ(EventsManager::Reach(*a, missing, "nothing is announced"), nullptr);
  EXPECT_EQ(EventsManager::Reach(*a, missing, "nothing is announced"), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  // The line begins with the name of the object that asked and ends with the consequence it passed
  // in, so the log tells who is affected and how.
  EXPECT_NE(log.Lines()[0].find("a: no event hub in the scene; nothing is announced"), std::string::npos);
}
