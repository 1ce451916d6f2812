// Fences: contacts counted after the shared growing wait, the stalled-fence win, the break with its
// parts, effect and events, the final fence's order of events and gravity, and thin course data.
#include <sstream>

#include "game/common/EventTrace.h"

#include "game_course/CourseScene.h"

using namespace coursetest;

namespace {

/// Samples, after all updates, the frame times at which a fence's counter dropped.
class CounterWatch : public Behaviour {
 public:
  Fence* fence = nullptr;
  int last = 0;
  std::vector<double> drops;
  void OnAfterAllUpdates() override {
    if (fence->numberOfHits < last) drops.push_back(GetEngine().GetTime().TimeSinceStart());
    last = fence->numberOfHits;
  }
};

/// Reads the shared wait before any fence's per-frame step of the frame (right after the contacts).
class WaitWatch : public Behaviour {
 public:
  std::vector<float> seen;
  int ExecutionOrder() const override { return -100; }
  void OnEveryFrame() override { seen.push_back(Fence::decreaseWaitTime); }
};

BallOptions Plain(const char* tag = "Ball") {
  BallOptions o;
  o.tag = tag;
  o.identity = false;
  o.layout = false;
  return o;
}

}  // namespace

TEST_F(CourseTest, ContactsInOneStepAreCountedOneAtATimeAfterTheGrowingWait) {
  auto f = MakeFence(Vec3(0, 0, 0), 5);
  auto& counter = engine->CreateObject("Watch").AddComponent<CounterWatch>();
  counter.fence = f.fence;
  counter.last = 5;
  auto& wait = engine->CreateObject("Wait").AddComponent<WaitWatch>();
  Frames(2);
  wait.seen.clear();
  std::vector<ContactProbe*> probes;
  for (int i = 0; i < 3; ++i)
    probes.push_back(&MakeBall("B" + std::to_string(i), Vec3(float(i) - 1, 0, 0), Plain(i == 2 ? "Clone" : "Ball"))
                           .AddComponent<ContactProbe>());
  Frames(40);

  const double contact = probes[0]->firstTrigger;
  ASSERT_GT(contact, 0);
  for (auto* p : probes) EXPECT_EQ(p->firstTrigger, contact);  // all in the same step
  ASSERT_FALSE(wait.seen.empty());
  EXPECT_NEAR(*std::max_element(wait.seen.begin(), wait.seen.end()), 0.60f, 1e-5f);  // right after the contacts
  ASSERT_EQ(counter.drops.size(), 3u);
  const double delays[] = {0.15, 0.30, 0.45};
  for (int i = 0; i < 3; ++i) {
    const double after = counter.drops[std::size_t(i)] - contact;
    EXPECT_GE(after, delays[i] - 1e-4) << "drop " << i;
    EXPECT_LT(after, delays[i] + kFrame + 1e-4) << "drop " << i;
  }
  EXPECT_EQ(f.fence->numberOfHits, 2);
  EXPECT_EQ(f.counter->text, "2");
  // The shared wait decays back to its floor and stays there.
  EXPECT_NEAR(Fence::decreaseWaitTime, 0.25f, 1e-6f);
}

TEST_F(CourseTest, OtherTagsDoNotCount) {
  auto f = MakeFence(Vec3(0, 0, 0), 3);
  MakeBall("Ramp", Vec3(0, 0, 0), Plain("Ramp"));
  MakeBall("Untagged", Vec3(1, 0, 0), Plain("Untagged"));
  Frames(60);
  EXPECT_EQ(f.fence->numberOfHits, 3);
  EXPECT_NEAR(Fence::decreaseWaitTime, 0.15f, 1e-6f);
  EXPECT_EQ(events->Count("OnWinLevel"), 0);
}

TEST_F(CourseTest, StalledFenceWinsOnceThreeSecondsAfterItsLastContact) {
  auto f = MakeFence(Vec3(0, 0, 0), 5);
  MakeBall("First", Vec3(0, 0, 0), Plain());
  Frames(25);
  auto& second = MakeBall("Second", Vec3(1, 0, 0), Plain()).AddComponent<ContactProbe>();
  Frames(300);
  ASSERT_EQ(events->Count("OnWinLevel"), 1);
  const double after = events->times.back() - second.firstTrigger;
  EXPECT_GE(after, 3.0 - 1e-3);
  EXPECT_LT(after, 3.0 + kFrame + 1e-3);
  EXPECT_EQ(f.counter->text, "3");
  EXPECT_FALSE(f.fence->isBroken);
}

// A fence needing one hit breaks 0.25 s after the decrement, once, even with more contacts meanwhile.
TEST_F(CourseTest, BreakThrowsThePartsByThePushPatternAndPlacesTheEffect) {
  auto f = MakeFence(Vec3(0, 0, 0), 1, 4);
  f.fence->confetti = &MakeConfetti();
  MakeBall("A", Vec3(0, 0, 0), Plain());
  const Vec3 secondPart = f.parts[1]->GetTransform().Position();
  int frames = 0;
  while (f.parts[0]->IsKinematic() && frames < 100) {
    Frames(1);
    ++frames;
    if (frames == 12) MakeBall("Late", Vec3(1, 0, 0), Plain("Clone"));
  }
  ASSERT_FALSE(f.parts[0]->IsKinematic());
  const Vec3 expected[] = {Vec3(0, 15, 0), Vec3(0, 15, 15), Vec3(0, 15, -15), Vec3(0)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(f.parts[std::size_t(i)]->IsKinematic());
    const Vec3 v = f.parts[std::size_t(i)]->Velocity();
    EXPECT_NEAR(v.x, expected[i].x, 1e-4f) << "part " << i;
    EXPECT_NEAR(v.y, expected[i].y, 1e-4f) << "part " << i;
    EXPECT_NEAR(v.z, expected[i].z, 1e-4f) << "part " << i;
  }
  auto effects = engine->FindAll<ParticleSystem>();
  ASSERT_EQ(effects.size(), 1u);
  const Vec3 at = effects[0]->GetTransform().Position();
  EXPECT_NEAR(glm::distance(at, secondPart), 0.0f, 1e-4f);
  EXPECT_FALSE(f.fence->GetComponent<Collider>()->Enabled());
  EXPECT_FALSE(f.canvas->Enabled());
  Frames(60);
  EXPECT_EQ(events->Count("OnFenceBreak"), 1);
  EXPECT_EQ(events->Count("OnFinalFenceBreak"), 0);
  EXPECT_EQ(engine->FindAll<ParticleSystem>().size(), 1u);
}

TEST_F(CourseTest, FinalFenceRaisesItsEventsInOrderAndLeavesGravityAtTheBallsValue) {
  std::ostringstream trace;
  engine->AddSystem(std::make_unique<EventTrace>(trace));
  auto f = MakeFence(Vec3(0, 0, 0), 1);
  auto& target = engine->CreateObject("CameraTarget");
  auto& lavaDrop = engine->CreateObject("LavaDrop");
  lavaDrop.SetActive(false);
  f.fence->finalFence = true;
  f.fence->target = &target;
  f.fence->lavaDrop = &lavaDrop;
  f.fence->confetti = &MakeConfetti();
  MakeGround(1, -0.5f);
  auto& inFence = MakeBall("InFence", Vec3(0, 0, 0));
  auto& behind = MakeBall("Behind", Vec3(0, 0, -10));
  Frames(60);

  const std::vector<std::string> order{"OnFenceBreak", "OnFinalFenceBreak", "OnFinalCam"};
  ASSERT_EQ(events->names, order);
  EXPECT_EQ(events->objects[2], &target);
  EXPECT_NEAR(events->gravity[1].y, -50.0f, 1e-5f);  // set by the fence before its raise
  const Vec3 g = GetPhysics3D(*engine).Gravity();
  EXPECT_EQ(g, Vec3(0, -6, 0));
  EXPECT_TRUE(lavaDrop.ActiveSelf());
  EXPECT_TRUE(inFence.GetComponent<BallIdentifier>()->onBallInLastFence());
  EXPECT_TRUE(inFence.ActiveSelf());
  EXPECT_FALSE(behind.ActiveSelf());
  const std::string t = trace.str();
  EXPECT_LT(t.find("OnFenceBreak"), t.find("OnFinalFenceBreak"));
  EXPECT_LT(t.find("OnFinalFenceBreak"), t.find("OnFinalCam CameraTarget"));
}

// Course data short of pieces: one body, no effect, no target, no lava drop, no counter and no
// counter canvas, no hub.
TEST_F(CourseTest, FinalFenceWithMissingPiecesStillBreaksAndReportsEachOnce) {
  auto f = MakeFence(Vec3(0, 0, 0), 1, 1);
  f.fence->finalFence = true;
  f.fence->hitRepresentation = nullptr;
  engine->DestroyImmediate(*f.canvas);
  LogCapture log;
  MakeBall("A", Vec3(0, 0, 0), Plain());
  Frames(60);
  ASSERT_EQ(events->names, (std::vector<std::string>{"OnFenceBreak", "OnFinalFenceBreak", "OnFinalCam"}));
  EXPECT_EQ(events->objects[2], nullptr);
  EXPECT_FALSE(f.parts[0]->IsKinematic());
  EXPECT_EQ(log.Lines().size(), 5u);  // counter, confetti, target, lava drop, canvas

  // The same with a confetti template and no hub: the effect appears at the fence itself.
  engine->DestroyImmediate(hub->GetGameObject());
  auto g = MakeFence(Vec3(20, 0, 0), 1, 1);
  g.fence->confetti = &MakeConfetti();
  MakeBall("B", Vec3(20, 0, 0), Plain());
  Frames(60);
  EXPECT_TRUE(g.fence->isBroken);
  auto effects = engine->FindAll<ParticleSystem>();
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0]->GetTransform().Position(), Vec3(20, 0, 0));
  EXPECT_EQ(events->Count("OnFenceBreak"), 1);
}

// A level already ended by a stalled fence: a decrement still pending brings the counter to zero and
// the fence still breaks.
TEST_F(CourseTest, PendingDecrementStillBreaksAFenceThatEndedTheLevel) {
  auto f = MakeFence(Vec3(0, 0, 0), 1);
  Fence::decreaseWaitTime = 3.2f;  // as after a crowd of contacts
  auto& ball = MakeBall("A", Vec3(0, 0, 0), Plain()).AddComponent<ContactProbe>();
  Frames(200);
  ASSERT_EQ(events->Count("OnWinLevel"), 1);
  ASSERT_EQ(events->Count("OnFenceBreak"), 1);
  EXPECT_LT(events->times[0], events->times[1]);
  EXPECT_EQ(events->names[0], "OnWinLevel");
  EXPECT_NEAR(events->times[1] - ball.firstTrigger, 3.2 + 0.25, kFrame + 1e-3);
  EXPECT_EQ(f.fence->numberOfHits, 0);
}

// Only a fence that still needs hits ends the level by stalling: one that burst stays quiet.
TEST_F(CourseTest, ABurstFenceDoesNotEndTheLevelBySilence) {
  auto f = MakeFence(Vec3(0, 0, 0), 1);
  MakeBall("A", Vec3(0, 0, 0), Plain());
  Frames(300);  // six seconds, well past the three without contact
  EXPECT_TRUE(f.fence->isBroken);
  EXPECT_EQ(events->Count("OnFenceBreak"), 1);
  EXPECT_EQ(events->Count("OnWinLevel"), 0);
}

// Every fence of the scene shortens the one shared wait in its own per-frame step.
TEST_F(CourseTest, SeveralFencesShortenTheSharedWaitThatManyTimesFaster) {
  for (int fences : {1, 3}) {
    SCOPED_TRACE(fences);
    std::vector<FenceParts> made;
    for (int i = 0; i < fences; ++i) made.push_back(MakeFence(Vec3(float(i) * 10, 0, 0), 5));
    Frames(1);
    Fence::decreaseWaitTime = 1.0f;
    Frames(1);
    EXPECT_NEAR(Fence::decreaseWaitTime, 1.0f - float(fences) * kFrame, 1e-5f);
    for (auto& f : made) engine->DestroyImmediate(f.fence->GetGameObject());
  }
}

// The wait belongs to the fence type: a level's contacts leave it above its start value for every
// later fence, so the first contact of the next level is counted after 0.25 s, not 0.15 s.
TEST_F(CourseTest, TheSharedWaitCarriesOverToTheFencesOfTheNextLevel) {
  auto first = MakeFence(Vec3(0, 0, 0), 5);
  auto& firstBall = MakeBall("A", Vec3(0, 0, 0), Plain());
  Frames(60);
  ASSERT_EQ(first.fence->numberOfHits, 4);
  engine->DestroyImmediate(first.fence->GetGameObject());  // the level ends
  engine->DestroyImmediate(firstBall);

  auto next = MakeFence(Vec3(20, 0, 0), 5);
  auto& counter = engine->CreateObject("Watch").AddComponent<CounterWatch>();
  counter.fence = next.fence;
  counter.last = 5;
  auto& ball = MakeBall("B", Vec3(20, 0, 0), Plain()).AddComponent<ContactProbe>();
  Frames(40);
  ASSERT_EQ(counter.drops.size(), 1u);
  const double after = counter.drops[0] - ball.firstTrigger;
  EXPECT_GE(after, 0.25 - 1e-4);
  EXPECT_LT(after, 0.25 + kFrame + 1e-4);
}
