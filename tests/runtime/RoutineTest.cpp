// Timed routines and delayed calls by name.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

// Starts coroutines on a component and queues calls by operation name, then steps the engine in
// fixed 0.02 s frames and checks in which frame the work went on. Timer notes the frame number at
// its start and after each of its two waits, so the recorded list shows how far a routine got. The
// fixture spends frame 1 in SetUp, which is why a routine started at the top of a test records 1
// first. The engine's counts of pending routines and calls show what has been dropped.
class Timer : public Behaviour {
 public:
  std::vector<long> resumedAt;
  // Read anew at each co_await, so a change made while a routine waits affects its next wait, not
  // the current one.
  float wait = 0.3f;
  int calls = 0;
  void Go() { StartRoutine(Run()); }
  Routine Run() {
    resumedAt.push_back(GetEngine().GetTime().FrameCount());
    co_await Wait{wait};
    resumedAt.push_back(GetEngine().GetTime().FrameCount());
    co_await Wait{wait};
    resumedAt.push_back(GetEngine().GetTime().FrameCount());
  }
  void Ping() { ++calls; }
  static void Register(ComponentRegistry& r) { r.Add<Timer>("Timer").Operation("Ping", &Timer::Ping); }
};

struct RoutineTest : ::testing::Test {
  Engine engine;
  Timer* timer = nullptr;
  GameObject* obj = nullptr;
  void SetUp() override {
    // Binds the string "Ping" to the method; the tests pass that name to CallLater.
    Timer::Register(engine.GetRegistry());
    obj = &engine.CreateObject("t");
    timer = &obj->AddComponent<Timer>();
    engine.Step(0.02f);  // frame 1
  }
};

}  // namespace

TEST_F(RoutineTest, RoutineRunsToItsFirstWaitAndResumesWhenTheWaitHasPassed) {
  timer->Go();
  ASSERT_EQ(timer->resumedAt, (std::vector<long>{1}));
  engine.RunFrames(14, 0.02f);  // frames 2..15: 0.28 s
  EXPECT_EQ(timer->resumedAt.size(), 1u);
  engine.Step(0.02f);  // frame 16: 0.30 s have passed
  EXPECT_EQ(timer->resumedAt, (std::vector<long>{1, 16}));
  // The second wait starts in frame 16 and takes another 15 frames, hence 31. The routine then
  // ends and is no longer pending.
  engine.RunFrames(15, 0.02f);
  EXPECT_EQ(timer->resumedAt, (std::vector<long>{1, 16, 31}));
  EXPECT_EQ(engine.GetRoutines().PendingRoutines(), 0u);
}

TEST_F(RoutineTest, ZeroWaitResumesInTheNextFrame) {
  timer->wait = 0;
  timer->Go();
  // One frame serves only one wait: the second zero wait is reached in frame 2 and is still open
  // when the step returns.
  engine.Step(0.02f);
  EXPECT_EQ(timer->resumedAt, (std::vector<long>{1, 2}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAndReactivationDoesNotRestartThem) {
  timer->Go();
  obj->SetActive(false);
  // Checked without a step in between: deactivation stops the routine at once.
  EXPECT_EQ(engine.GetRoutines().PendingRoutines(), 0u);
  obj->SetActive(true);
  // 0.8 s is longer than both waits together (0.6 s), so a routine that survived or restarted
  // would have added entries.
  engine.RunFrames(40, 0.02f);
  EXPECT_EQ(timer->resumedAt.size(), 1u);
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning) {
  timer->Go();
  timer->SetEnabled(false);
  engine.RunFrames(15, 0.02f);
  EXPECT_EQ(timer->resumedAt.size(), 2u);
}

TEST_F(RoutineTest, DestroyCancelsRoutinesAndDelayedCalls) {
  timer->Go();
  timer->CallLater("Ping", 0.1f);
  engine.Destroy(*obj);
  engine.Step(0.02f);
  EXPECT_EQ(engine.GetRoutines().PendingRoutines(), 0u);
  EXPECT_EQ(engine.GetRoutines().PendingCalls(), 0u);
  engine.RunFrames(30, 0.02f);  // nothing dangles
}

TEST_F(RoutineTest, DelayedCallByNameRunsOnceAfterItsDelay) {
  timer->CallLater("Ping", 0.25f);
  engine.RunFrames(12, 0.02f);  // 0.24 s
  EXPECT_EQ(timer->calls, 0);
  // The 13th frame brings the total to 0.26 s, the first past the 0.25 s delay.
  engine.Step(0.02f);
  EXPECT_EQ(timer->calls, 1);
  engine.RunFrames(20, 0.02f);
  EXPECT_EQ(timer->calls, 1);
}

TEST_F(RoutineTest, DelayedCallsRunInOrderOfTheirDueTime) {
  // Queued with the later call first, so a queue served in order of insertion would run nothing in
  // the first step.
  timer->CallLater("Ping", 0.06f);
  timer->CallLater("Ping", 0.02f);
  engine.Step(0.02f);
  EXPECT_EQ(timer->calls, 1);
  engine.RunFrames(2, 0.02f);
  EXPECT_EQ(timer->calls, 2);
}

TEST_F(RoutineTest, DelayedCallOfAnUnknownOperationLogsAndGoesOn) {
  LogCapture capture;
  timer->CallLater("Nope", 0.0f);
  engine.Step(0.02f);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_NE(capture.Lines()[0].find("no operation named 'Nope'"), std::string::npos);
}

// Owners come and go while their entries are compacted away and their bookkeeping is handed to
// others: stopping or cancelling one owner's routines never touches another's, and each keeps the
// routines and calls it still has.
TEST_F(RoutineTest, StoppingOneOwnersRoutinesLeavesEveryOtherOwnersAlone) {
  timer->wait = 0;
  timer->Go();
  engine.RunFrames(3, 0.02f);  // finished: its entry goes at the next compaction
  auto& second = engine.CreateObject("second").AddComponent<Timer>();
  auto& third = engine.CreateObject("third").AddComponent<Timer>();
  second.Go();
  third.Go();
  timer->wait = 0.3f;
  timer->Go();
  timer->CallLater("Ping", 0.1f);
  third.CallLater("Ping", 0.1f);
  engine.DestroyImmediate(second.GetGameObject());
  third.GetGameObject().SetActive(false);  // stops its routine, keeps its delayed call
  EXPECT_EQ(engine.GetRoutines().PendingRoutines(), 1u);
  EXPECT_EQ(engine.GetRoutines().PendingCalls(), 2u);
  // Runs from frame 4 to frame 20: the first owner's 0.3 s wait ends in frame 19, and its second
  // wait is still open.
  engine.RunFrames(16, 0.02f);
  EXPECT_EQ(timer->resumedAt, (std::vector<long>{1, 2, 3, 4, 19})) << "the first owner's second routine ran on";
  EXPECT_EQ(timer->calls, 1);
  EXPECT_EQ(third.calls, 1);
  EXPECT_EQ(third.resumedAt, (std::vector<long>{4}));
}
