// Components resting while their body sleeps: out of the per-frame steps, back in the very frame the
// body wakes, whatever wakes it; and rests that end when colliders on some layers change.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "physics3d/BallsOnGround.h"
#include "engine/EngineModules.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/PhysicsWorld3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

using physicstest::kStep;

// What a ball does after all updates, resting while its body sleeps.
class BallWork : public Behaviour {
 public:
  int visits = 0;
  long lastFrame = -1;
  bool watchPose = false;  // besides the body
  void OnAfterAllUpdates() override {
    ++visits;
    lastFrame = GetEngine().GetTime().FrameCount();
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body->IsSleeping()) return;
    const RestTicket ticket = Rest();
    body->WakeOnWake(ticket);
    if (watchPose) GetTransform().WakeOnPoseChange(ticket);
  }
};

// Runs last every frame: counts the frames in which the ball was awake yet its work did not run.
class Watch : public Behaviour {
 public:
  Rigidbody* body = nullptr;
  BallWork* work = nullptr;
  int missed = 0;
  int ExecutionOrder() const override { return 100; }
  void OnAfterAllUpdates() override {
    if (!body->IsSleeping() && work->lastFrame != GetEngine().GetTime().FrameCount()) ++missed;
  }
};

// Does something to the world in its every-frame step, once, when asked.
class Actor : public Behaviour {
 public:
  std::function<void()> act;
  void OnEveryFrame() override {
    if (!act) return;
    std::function<void()> now = std::move(act);
    act = nullptr;
    now();
  }
};

using RestingBodiesTest = physicstest::BallsOnGround;

struct WakeCase {
  const char* name;
  std::function<void(Engine&, Rigidbody&)> wake;
  bool atOnce = true;  // the body is awake right after the call
  bool watchPose = false;
};

}  // namespace

TEST_F(RestingBodiesTest, ASleepingBallsWorkIsNotVisitedAndRunsInEveryFrameItsBodyIsAwake) {
  const std::vector<WakeCase> cases{
      {"hit by another ball",
       [](Engine& e, Rigidbody& ball) {
         GameObject& h = e.CreateObject("hitter");
         h.GetTransform().SetPosition(ball.Position() - Vec3(3, 0, 0));
         h.AddComponent<SphereCollider>();
         h.AddComponent<Rigidbody>().SetVelocity(Vec3(10, 0, 0));
       },
       false},
      {"velocity written", [](Engine&, Rigidbody& ball) { ball.SetVelocity(Vec3(0, 0, 4)); }},
      {"impulse", [](Engine&, Rigidbody& ball) { ball.AddForce(Vec3(3, 0, 0), ForceMode::Impulse); }},
      {"body moved", [](Engine&, Rigidbody& ball) { ball.SetPosition(ball.Position() + Vec3(0, 2, 0)); }},
      {"transform written",
       [](Engine&, Rigidbody& ball) { ball.GetTransform().SetPosition(ball.Position() + Vec3(0, 2, 0)); }, true, true},
      {"woken", [](Engine&, Rigidbody& ball) { ball.WakeUp(); }},
      {"gravity changed", [](Engine& e, Rigidbody&) { GetPhysics3D(e).SetGravity(Vec3(0, -9.81f, 0.5f)); }},
  };
  for (const WakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine = CreateEngine();
    Box("ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
    Rigidbody& ball = Ball("ball", Vec3(0, 0.5f, 0));
    BallWork& work = ball.GetGameObject().AddComponent<BallWork>();
    work.watchPose = c.watchPose;
    Watch& watch = engine->CreateObject("watch").AddComponent<Watch>();
    watch.body = &ball;
    watch.work = &work;
    Actor& actor = engine->CreateObject("actor").AddComponent<Actor>();
    RunUntilAsleep(ball);
    engine->RunFrames(2, kStep);
    const int visits = work.visits;
    engine->RunFrames(20, kStep);
    EXPECT_EQ(work.visits, visits) << "a sleeping ball's work is not visited";
    actor.act = [&] { c.wake(*engine, ball); };
    engine->RunFrames(1, kStep);
    if (c.atOnce) EXPECT_EQ(work.lastFrame, engine->GetTime().FrameCount()) << "woken during the frame, it runs in it";
    engine->RunFrames(200, kStep);
    EXPECT_EQ(watch.missed, 0);
    EXPECT_GT(work.visits, visits + 1);
  }
}

namespace {
class GroundWork : public Behaviour {
 public:
  int visits = 0;
  void OnAfterAllUpdates() override {
    ++visits;
    GetPhysics3D(GetEngine()).WakeOnColliderChange(LayerMask{1 << 3}, Rest());
  }
};
struct ColliderCase {
  const char* name;
  std::function<void(RestingBodiesTest&, GameObject& onLayer3, GameObject& onLayer4)> change;
  bool wakes;
};
}  // namespace

TEST_F(RestingBodiesTest, AColliderWatchWakesOnChangesOnItsLayersOnly) {
  const std::vector<ColliderCase> cases{
      {"a collider added on the layer", [](RestingBodiesTest& t, GameObject&, GameObject&) { t.Box("new", Vec3(5, 0, 0), Vec3(1), 3); }, true},
      {"a collider added elsewhere", [](RestingBodiesTest& t, GameObject&, GameObject&) { t.Box("new", Vec3(5, 0, 0), Vec3(1), 4); }, false},
      {"one on the layer moved", [](RestingBodiesTest&, GameObject& g, GameObject&) { g.GetTransform().SetPosition(Vec3(0, 3, 0)); }, true},
      {"one elsewhere moved", [](RestingBodiesTest&, GameObject&, GameObject& g) { g.GetTransform().SetPosition(Vec3(0, 3, 9)); }, false},
      {"one on the layer switched off", [](RestingBodiesTest&, GameObject& g, GameObject&) { g.SetActive(false); }, true},
      {"a body on the layer added, rolling", [](RestingBodiesTest& t, GameObject&, GameObject&) { t.Ball("roller", Vec3(20, 0.5f, 0), 3).SetVelocity(Vec3(1, 0, 0)); }, true},
      {"a body elsewhere added, rolling", [](RestingBodiesTest& t, GameObject&, GameObject&) { t.Ball("roller", Vec3(20, 0.5f, 0), 4).SetVelocity(Vec3(1, 0, 0)); }, false},
  };
  for (const ColliderCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine = CreateEngine();
    Box("ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100), 1);
    GameObject& three = Box("three", Vec3(0, 2, 0), Vec3(1), 3);
    GameObject& four = Box("four", Vec3(0, 2, 9), Vec3(1), 4);
    GroundWork& work = engine->CreateObject("work").AddComponent<GroundWork>();
    engine->RunFrames(3, kStep);
    ASSERT_TRUE(work.IsResting());
    const int visits = work.visits;
    c.change(*this, three, four);
    engine->RunFrames(2, kStep);
    EXPECT_EQ(work.visits > visits, c.wakes);
  }
}

// Only awake bodies and sleeping ones whose transform was written are synced before a step, yet they
// take their poses in the order of the body list, as when every body was looked at: the order of the
// re-added bodies steers the solver, so a run repeats step for step.
TEST_F(RestingBodiesTest, WrittenTransformsAreTakenInTheOrderOfTheBodyList) {
  Box("ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
  Rigidbody& d = Ball("d", Vec3(0, 0.5f, 0));
  std::vector<Rigidbody*> flying;
  for (const char* name : {"a", "b", "c"}) {
    Rigidbody& r = Ball(name, Vec3(float(flying.size()) * 3, 10, 20));
    r.SetUseGravity(false);
    r.SetVelocity(Vec3(0, 0, 1));  // awake for good
    flying.push_back(&r);
  }
  RunUntilAsleep(d);
  const auto order = [&] {
    std::string names;
    const auto& list = GetPhysics3D(*engine).WorldFor(&engine->GetScenes().ActiveScene()).World().getNonStaticRigidBodies();
    for (int i = 0; i < list.size(); ++i) names += static_cast<Rigidbody*>(list[i]->getUserPointer())->GetGameObject().Name();
    return names;
  };
  const auto nudge = [](Rigidbody& r) { r.GetTransform().SetPosition(r.GetTransform().Position() + Vec3(0.1f, 0, 0)); };
  ASSERT_EQ(order(), "dabc");
  nudge(*flying[0]);
  engine->RunFrames(1, kStep);
  // A teleport takes the body out (the last one fills its place) and adds it at the end.
  ASSERT_EQ(order(), "dcba");
  for (Rigidbody* r : {flying[2], flying[1], flying[0], &d}) nudge(*r);
  engine->RunFrames(1, kStep);
  EXPECT_EQ(order(), "dbac") << "d, a, b, c taken out and added again in turn";
}
