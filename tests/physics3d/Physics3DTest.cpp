// Behaviour of the 3D physics components in a real engine, stepped frame by frame at the fixed step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/ConvexCollider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCheckMemo.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

// Runs the 3D physics against a whole engine and checks its results with numbers worked out by
// hand. A test builds objects through the fixture's helpers, advances them with Run at 0.02 s a
// frame, then reads poses, velocities, ray hits, sphere checks or counted callbacks. Colliders and
// bodies are set up before the frames run, since stepping is what moves bodies and reports
// contacts. Worlds made for local scenes stand apart: frames leave them alone, and a test steps
// them through their own handle.
constexpr float kStep = 0.02f;

// Counts the contact callbacks its object receives.
struct ContactCounter : Component {
  int triggerEnters = 0, triggerExits = 0, collisionEnters = 0, collisionExits = 0;
  // Holds the most recent enter; exits leave it as it was, so a test can read it after the run has
  // ended.
  Collision last;
  void OnTriggerEnter(Collider&) override { ++triggerEnters; }
  void OnTriggerExit(Collider&) override { ++triggerExits; }
  void OnCollisionEnter(const Collision& c) override {
    ++collisionEnters;
    last = c;
  }
  void OnCollisionExit(const Collision&) override { ++collisionExits; }
};

// googletest builds a new fixture for each test, so no world, gravity setting or object carries
// over from one to the next. The engine must stay declared above the physics reference, because
// members are initialised in that order and the reference is taken from the engine.
class Physics3DTest : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine = CreateEngine();
  Physics3D& physics = GetPhysics3D(*engine);

  // The parameter y is the height of the top face: the box is 1 thick and its centre sits half a
  // unit lower. With the default 0 it spans y -1 to 0, and x and z from -50 to 50, so a ball of
  // radius 0.5 rests with its centre at 0.5.
  GameObject& Ground(float y = 0, Scene* scene = nullptr) {
    GameObject& g = engine->CreateObject("ground", scene);
    g.GetTransform().SetPosition(Vec3(0, y - 0.5f, 0));
    g.AddComponent<BoxCollider>().size = Vec3(100, 1, 100);
    g.GetComponent<BoxCollider>()->SetSize(Vec3(100, 1, 100));
    return g;
  }
  // Returns the body and not the object, as the tests mostly push and read the body; the object is
  // reached through GetGameObject. The collider goes on first, so the body finds its shape already
  // there.
  Rigidbody& Ball(Vec3 at, Scene* scene = nullptr, float radius = 0.5f) {
    GameObject& b = engine->CreateObject("ball", scene);
    b.GetTransform().SetPosition(at);
    b.AddComponent<SphereCollider>().SetRadius(radius);
    return b.AddComponent<Rigidbody>();
  }
  // The frame time equals the fixed step, so one frame gives one physics step and 50 frames are
  // one simulated second. The expected values below count on this.
  void Run(int frames) { engine->RunFrames(frames, kStep); }
};

TEST_F(Physics3DTest, ForceModesGiveHandComputedVelocities) {
  struct Case {
    ForceMode mode;
    float mass;
    Vec3 expected;  // velocity after one step of a push of (10, 0, 0), gravity off
  };
  // The push is 10. VelocityChange ignores mass; Impulse divides by it, 10 / 4 = 2.5; Force also
  // spreads over the step, 10 / 4 * 0.02 = 0.05; Acceleration ignores mass but keeps the step, 10
  // * 0.02 = 0.2. Mass 4 tells the modes apart where mass 1 would not.
  const Case cases[] = {
      {ForceMode::VelocityChange, 1, {10, 0, 0}},
      {ForceMode::VelocityChange, 4, {10, 0, 0}},
      {ForceMode::Impulse, 4, {2.5f, 0, 0}},
      {ForceMode::Force, 4, {10.0f / 4 * kStep, 0, 0}},
      {ForceMode::Acceleration, 4, {10 * kStep, 0, 0}},
  };
  for (const Case& c : cases) {
    Rigidbody& rb = Ball(Vec3(0, 50, 0));
    rb.SetUseGravity(false);
    rb.SetMass(c.mass);
    rb.AddForce(Vec3(10, 0, 0), c.mode);
    Run(1);
    EXPECT_NEAR(rb.Velocity().x, c.expected.x, 1e-4f) << "mode " << int(c.mode) << " mass " << c.mass;
    // Forces last one step only.
    Run(1);
    EXPECT_NEAR(rb.Velocity().x, c.expected.x, 1e-4f) << "mode " << int(c.mode) << " second step";
    // The next case puts its ball at the same point, where a ball left behind would overlap it and
    // push it away.
    engine->DestroyImmediate(rb.GetGameObject());
  }
}

TEST_F(Physics3DTest, RelativeForceUsesBodyAxesAndTransformFollowsBody) {
  Rigidbody& rb = Ball(Vec3(0, 50, 0));
  rb.SetUseGravity(false);
  rb.SetRotation(AngleAxis(90, Vec3(0, 1, 0)));  // local +Z now points along world +X
  rb.AddRelativeForce(Vec3(0, 0, 5), ForceMode::VelocityChange);
  Run(10);
  EXPECT_NEAR(rb.Velocity().x, 5, 1e-3f);
  EXPECT_NEAR(rb.Velocity().z, 0, 1e-3f);
  // The velocity change is in force from the first step, so all ten steps move at full speed: 5 *
  // 10 * 0.02 = 1 unit.
  EXPECT_NEAR(rb.GetTransform().Position().x, 5 * 10 * kStep, 1e-3f);
}

TEST_F(Physics3DTest, BallFallsAndRestsOnGroundWithOneCollisionEnter) {
  GameObject& g = Ground();
  auto& groundCounter = g.AddComponent<ContactCounter>();
  Rigidbody& rb = Ball(Vec3(0, 2, 0));
  auto& ballCounter = rb.GetGameObject().AddComponent<ContactCounter>();
  // Four seconds: the drop of 1.5 units takes about 0.55 s, and the rest of the time shows that a
  // resting contact neither ends nor begins again.
  Run(200);
  EXPECT_NEAR(rb.GetTransform().Position().y, 0.5f, 0.02f);
  EXPECT_EQ(ballCounter.collisionEnters, 1);
  EXPECT_EQ(groundCounter.collisionEnters, 1);
  EXPECT_EQ(ballCounter.collisionExits, 0);
  EXPECT_EQ(ballCounter.last.gameObject, &g);
  // The ground has a collider but no body, so the ball is told of the object with a null
  // rigidbody. Code that handles a collision must expect that for static things.
  EXPECT_EQ(ballCounter.last.rigidbody, nullptr);
  // The normal points from the other object toward the one that gets the callback, so the ball on
  // top sees it straight up.
  EXPECT_NEAR(ballCounter.last.normal.y, 1, 1e-3f);
  // A free fall of 1.5 units ends at about 5.4 units a second; the bound of 3 leaves room but
  // still fails if the speed were read after the impact had stopped the ball.
  EXPECT_LT(ballCounter.last.relativeVelocity.y, -3);  // falling into the ground
  EXPECT_EQ(groundCounter.last.gameObject, &rb.GetGameObject());
  EXPECT_EQ(groundCounter.last.rigidbody, &rb);
}

TEST_F(Physics3DTest, ABodyListedBeforeItsColliderOnAnObjectSwitchedOnLaterRestsOnItsCollider) {
  // Both are switched on in one pass: the body takes the collider in before the collider hears it is
  // enabled, and the collider must leave the body as built, at the object's scale.
  Ground();
  for (float scale : {1.0f, 2.0f}) {
    GameObject& b = engine->CreateObject("late ball");
    // Switched off before the components are added, so neither is enabled on its own and both wait
    // for the SetActive below.
    b.SetActive(false);
    b.GetTransform().SetPosition(Vec3(scale * 10, 2, 0));
    b.GetTransform().SetLocalScale(Vec3(scale));
    Rigidbody& rb = b.AddComponent<Rigidbody>();
    SphereCollider& sphere = b.AddComponent<SphereCollider>();
    sphere.radius = 0.5f;
    b.SetActive(true);
    Run(200);
    EXPECT_EQ(sphere.AttachedRigidbody(), &rb) << scale;
    // The scale must reach the shape: radius 0.5 at scale 2 gives a ball of radius 1, resting at y
    // 1. The two balls stand at x 10 and 20, so they don't meet.
    EXPECT_NEAR(b.GetTransform().Position().y, 0.5f * scale, 0.02f) << scale;
  }
}

TEST_F(Physics3DTest, FiveSpheresThroughOneTriggerGiveFiveEntersAndExits) {
  GameObject& trigger = engine->CreateObject("trigger");
  trigger.AddComponent<BoxCollider>().SetSize(Vec3(10, 4, 1));
  trigger.GetComponent<BoxCollider>()->SetTrigger(true);
  auto& counter = trigger.AddComponent<ContactCounter>();
  std::vector<ContactCounter*> balls;
  for (int i = 0; i < 5; ++i) {
    // The balls start at x -3, -1.5, 0, 1.5 and 3. With a diameter of 0.6 they never touch one
    // another, and all fit within the trigger's width of 10.
    Rigidbody& rb = Ball(Vec3(float(i) * 1.5f - 3, 0, -3), nullptr, 0.3f);
    rb.SetUseGravity(false);
    rb.SetVelocity(Vec3(0, 0, 5));
    balls.push_back(&rb.GetGameObject().AddComponent<ContactCounter>());
  }
  // Two seconds at speed 5 carry the balls from z -3 to 7, right through the trigger. They advance
  // 0.1 a step and overlap it over 1.6 units, so no ball can skip past between two steps.
  Run(100);
  EXPECT_EQ(counter.triggerEnters, 5);
  EXPECT_EQ(counter.triggerExits, 5);
  EXPECT_EQ(counter.collisionEnters, 0);
  // Both sides of a trigger contact are told, so each ball counts its own enter as well.
  for (auto* b : balls) EXPECT_EQ(b->triggerEnters, 1);
}

TEST_F(Physics3DTest, DisabledColliderLeavesContactsAndQueries) {
  GameObject& trigger = engine->CreateObject("trigger");
  auto& box = trigger.AddComponent<BoxCollider>();
  box.SetSize(Vec3(4, 4, 4));
  box.SetTrigger(true);
  auto& counter = trigger.AddComponent<ContactCounter>();
  Rigidbody& rb = Ball(Vec3(0, 0, 0));
  rb.SetUseGravity(false);
  Run(2);
  EXPECT_EQ(counter.triggerEnters, 1);
  box.SetEnabled(false);
  Run(2);
  EXPECT_EQ(counter.triggerExits, 1);
  // The point lies inside the box, which reaches x 2, but clear of the ball, which ends at 0.5.
  // The ball therefore can't answer for the box. The last argument lets triggers count.
  EXPECT_FALSE(physics.CheckSphere(Vec3(1.5f, 0, 0), 0.1f, kAllLayers, true));
  box.SetEnabled(true);
  Run(2);
  // Switching the box on again starts a new overlap, although the ball has not moved since the
  // first.
  EXPECT_EQ(counter.triggerEnters, 2);
  EXPECT_TRUE(physics.CheckSphere(Vec3(1.5f, 0, 0), 0.1f, kAllLayers, true));
}

TEST_F(Physics3DTest, StaticCollidersAndTriggersOnBodiesFollowTheirTransformsWhileOthersComeAndGo) {
  // Four static boxes with the same history. The first leaves the world, which puts the last in its
  // place among the world's colliders; then the last one moves.
  std::vector<BoxCollider*> boxes;
  for (int i = 0; i < 4; ++i) {
    GameObject& o = engine->CreateObject("box" + std::to_string(i));
    o.GetTransform().SetPosition(Vec3(float(i) * 10, 0, 0));
    boxes.push_back(&o.AddComponent<BoxCollider>());
  }
  boxes[0]->SetEnabled(false);
  boxes[3]->GetTransform().SetPosition(Vec3(30, 0, 20));
  // Two moving bodies, each carrying a unit trigger box above it; one trigger leaves.
  auto riding = [&](float z) -> BoxCollider& {
    // Gravity is off and the speed constant, so the trigger's place after the run can be worked
    // out exactly.
    Rigidbody& rb = Ball(Vec3(0, 10, z));
    rb.SetUseGravity(false);
    rb.SetVelocity(Vec3(5, 0, 0));
    BoxCollider& trigger = rb.GetGameObject().AddComponent<BoxCollider>();
    trigger.SetCenter(Vec3(0, 2, 0));
    trigger.SetTrigger(true);
    return trigger;
  };
  BoxCollider& stays = riding(0);
  riding(5).SetEnabled(false);
  Run(10);

  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(30, 5, 20), Vec3(0, -1, 0), hit)) << "the moved box is where its transform is";
  EXPECT_EQ(hit.collider, boxes[3]);
  // The last box started here, so a hit would mean that its old pose is still in the world.
  EXPECT_FALSE(physics.Raycast(Vec3(30, 5, 0), Vec3(0, -1, 0), hit));
  ASSERT_TRUE(physics.Raycast(Vec3(20, 5, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider, boxes[2]);
  // The remaining trigger is where its body is after the last step: 0.2 s at 5 units a second.
  ASSERT_TRUE(physics.Raycast(Vec3(10, 12, 0), Vec3(-1, 0, 0), hit, 100, kAllLayers, true));
  EXPECT_EQ(hit.collider, &stays);
  // The body has moved 0.2 * 5 = 1 unit, and the ray comes from +X, so it meets the trigger's face
  // half a unit further on, at 1.5.
  EXPECT_NEAR(hit.point.x, 1.5f, 1e-3f);
}

TEST_F(Physics3DTest, CallbacksMayDestroyAndCreateObjects) {
  // Every ball that hits the ground is destroyed and a new one is made in its callback.
  struct Spawner : Component {
    int spawned = 0;
    void OnCollisionEnter(const Collision& c) override {
      if (c.gameObject->Name() != "ball") return;
      // The object is gone after this line, and nothing below reads c.gameObject again. The new
      // ball is made while the callback is still running.
      GetEngine().DestroyImmediate(*c.gameObject);
      if (spawned++ < 3) {
        GameObject& b = GetEngine().CreateObject("ball");
        b.GetTransform().SetPosition(Vec3(0, 1, 0));
        b.AddComponent<SphereCollider>();
        b.AddComponent<Rigidbody>();
      }
    }
  };
  GameObject& g = Ground();
  auto& spawner = g.AddComponent<Spawner>();
  Ball(Vec3(0, 1, 0));
  Run(200);
  // Four hits are counted: the first ball and its three successors. The counter rises on the
  // fourth hit too, but the test against 3 fails there and no further ball is made.
  EXPECT_EQ(spawner.spawned, 4);
}

TEST_F(Physics3DTest, KinematicBodyClearedThenPushedFallsAndStaysOnGround) {
  Ground();
  Rigidbody& rb = Ball(Vec3(0, 3, 0));
  rb.SetKinematic(true);
  Run(20);
  // Twenty frames of free fall would have lowered it by about 0.8, so an unchanged height shows
  // that gravity leaves a kinematic body alone.
  EXPECT_NEAR(rb.GetTransform().Position().y, 3, 1e-5f);
  // A kinematic body follows its transform.
  rb.GetTransform().SetPosition(Vec3(1, 3, 0));
  Run(1);
  EXPECT_NEAR(rb.Position().x, 1, 1e-5f);
  rb.SetKinematic(false);
  rb.AddForce(Vec3(2, 0, 0), ForceMode::VelocityChange);
  Run(150);
  Vec3 p = rb.GetTransform().Position();
  EXPECT_NEAR(p.y, 0.5f, 0.02f);
  // The body starts from x 1 at 2 units a second and needs about 0.7 s to fall, so it passes x 2
  // before friction with the ground can slow it.
  EXPECT_GT(p.x, 2);
}

TEST_F(Physics3DTest, WritingTheTransformTeleportsASleepingBody) {
  Ground();
  Rigidbody& rb = Ball(Vec3(0, 0.5f, 0));
  Run(150);
  ASSERT_TRUE(rb.IsSleeping());
  rb.GetTransform().SetPosition(Vec3(5, 3, 0));
  Run(1);
  EXPECT_FALSE(rb.IsSleeping());
  EXPECT_NEAR(rb.Position().x, 5, 1e-4f);
  // It is below the written height after one step, so the teleport not only moved the body but
  // woke it to fall.
  EXPECT_LT(rb.Position().y, 3);
  rb.SetVelocity(Vec3(0));
  Run(150);
  ASSERT_TRUE(rb.IsSleeping());
  rb.SetVelocity(Vec3(1, 0, 0));
  Run(1);
  EXPECT_GT(rb.Velocity().x, 0.8f);  // friction with the ground takes a little
}

TEST_F(Physics3DTest, AVelocityWriteThatChangesNothingLeavesTheBodyAsleep) {
  Ground();
  Rigidbody& rb = Ball(Vec3(0, 0.5f, 0));
  Run(150);
  ASSERT_TRUE(rb.IsSleeping());
  // What a stopping ball writes every frame: zero on a body already at rest.
  rb.SetVelocity(Vec3(0));
  rb.SetAngularVelocity(Vec3(0));
  EXPECT_TRUE(rb.IsSleeping());
  // Or its own pose, written back unchanged to the transform.
  rb.GetTransform().SetPositionAndRotation(rb.GetTransform().Position(), rb.GetTransform().Rotation());
  Run(1);
  EXPECT_TRUE(rb.IsSleeping());
  rb.SetAngularVelocity(Vec3(0, 0.5f, 0));
  // No frame runs between the write and this check: a write that changes the velocity wakes the
  // body at once.
  EXPECT_FALSE(rb.IsSleeping());
}

TEST_F(Physics3DTest, SlowWritesOnARestingBodyLetItFallAsleep) {
  // A ball stopped dead every frame (the solver leaves a trace of speed each step): the writes keep it
  // below its sleeping speeds, so it still falls asleep; a write above them wakes it.
  Ground();
  Rigidbody& rb = Ball(Vec3(0, 0.5f, 0));
  int framesToSleep = 0;
  for (; framesToSleep < 300 && !rb.IsSleeping(); ++framesToSleep) {
    rb.SetVelocity(Vec3(0.001f, 0, 0));
    rb.SetAngularVelocity(Vec3(0, 0.001f, 0));
    Run(1);
  }
  EXPECT_TRUE(rb.IsSleeping()) << "still awake after " << framesToSleep << " frames";
  // The same small value that let the ball fall asleep wakes it here. On a sleeping body it
  // matters whether the velocity changes, not how small it is.
  rb.SetVelocity(Vec3(0.001f, 0, 0));
  EXPECT_FALSE(rb.IsSleeping()) << "a real change wakes a sleeping body";
  for (int i = 0; i < 300 && !rb.IsSleeping(); ++i) Run(1);
  ASSERT_TRUE(rb.IsSleeping());
  for (int i = 0; i < 300; ++i) {
    // The direction flips every frame, so the ball stays near its place while its speed remains
    // well above the sleeping limit.
    rb.SetVelocity(Vec3(0, 0, i % 2 ? 1.0f : -1.0f));
    Run(1);
    ASSERT_FALSE(rb.IsSleeping()) << "frame " << i;
  }
}

TEST_F(Physics3DTest, GravityReachesSleepingBodiesAndSurvivesSceneLoads) {
  engine->GetScenes().SetBuildList({{"a", "", [](Engine&, Scene&) {}}, {"b", "", [](Engine&, Scene&) {}}});
  engine->Start();
  Rigidbody& rb = Ball(Vec3(0, 0.5f, 0));
  Ground();
  Run(150);
  ASSERT_TRUE(rb.IsSleeping());
  // Upward gravity, set while the ball sleeps: it must wake by itself. Ten steps from rest lift it
  // by about 0.2, from 0.5 past the 0.6 checked below.
  physics.SetGravity(Vec3(0, 9.81f, 0));
  Run(10);
  EXPECT_GT(rb.Position().y, 0.6f);
  engine->GetScenes().LoadScene(1);
  Run(1);
  // Gravity belongs to the physics and not to the scene, so loading another scene keeps it, and a
  // body made afterwards rises as well.
  EXPECT_EQ(physics.Gravity(), Vec3(0, 9.81f, 0));
  Rigidbody& fresh = Ball(Vec3(0, 0, 0));
  Run(5);
  EXPECT_GT(fresh.Velocity().y, 0);
}

TEST_F(Physics3DTest, LocalWorldIsUntouchedByTheFrameAndAdvancedByItsOwnStep) {
  engine->GetScenes().ActiveScene();
  Scene& local = engine->GetScenes().CreateScene("local", LocalPhysicsMode::Physics3D);
  Rigidbody& inLocal = Ball(Vec3(0, 10, 0), &local);
  Rigidbody& inMain = Ball(Vec3(0, 10, 0));
  PhysicsScene3D handle = physics.GetPhysicsScene(local);
  EXPECT_FALSE(handle == physics.MainPhysicsScene());
  Run(10);
  // Exact equality on purpose: even one step of the local world would lower the ball.
  EXPECT_EQ(inLocal.Position().y, 10);
  EXPECT_LT(inMain.Position().y, 10);
  handle.Simulate(0.1f);
  EXPECT_NEAR(inLocal.Velocity().y, -9.81f * 0.1f, 1e-4f);
  // Sets the gravity of the local world alone; the main one must still report its own value.
  handle.SetGravity(Vec3(0));
  EXPECT_EQ(physics.Gravity(), Vec3(0, -9.81f, 0));
  // Moving an object into the local scene moves its body into that world.
  engine->GetScenes().MoveGameObjectToScene(inMain.GetGameObject(), local);
  float y = inMain.Position().y;
  Run(5);
  EXPECT_EQ(inMain.Position().y, y);
  handle.Simulate(0.1f);
  // The local gravity is zero by now, yet the body moves, because it kept the fall speed it had
  // gained in the main world, about 1.96 units a second.
  EXPECT_NE(inMain.Position().y, y);
}

TEST_F(Physics3DTest, StepCountsCountEachWorldsOwnSteps) {
  engine->GetScenes().ActiveScene();
  PhysicsScene3D local = physics.GetPhysicsScene(engine->GetScenes().CreateScene("counted", LocalPhysicsMode::Physics3D));
  Run(3);
  EXPECT_EQ(physics.MainPhysicsScene().StepCount(), 3);
  EXPECT_EQ(local.StepCount(), 0);
  local.Simulate(0.01f);
  local.Simulate(0.01f);
  EXPECT_EQ(local.StepCount(), 2);
  EXPECT_EQ(physics.MainPhysicsScene().StepCount(), 3);
  // A default handle refers to no world, and asking it for a count throws instead of answering 0.
  EXPECT_THROW(PhysicsScene3D().StepCount(), std::logic_error);
}

TEST_F(Physics3DTest, AResetRunInALocalWorldRepeatsBitForBit) {
  // A ball rolls over a floor of tiles of two heights into a wall; each run resets it by pose and
  // velocity, in one world with the body kept, in another with it inactive outside runs (as a
  // prediction does).
  for (bool deactivate : {false, true}) {
    Scene& local = engine->GetScenes().CreateScene(deactivate ? "inactive" : "kept", LocalPhysicsMode::Physics3D);
    for (int i = -5; i <= 5; ++i)
      for (int j = -5; j <= 5; ++j) {
        GameObject& tile = engine->CreateObject("tile", &local);
        // Tile tops lie at 0 or 0.01 in a chequered pattern, so the ball crosses small edges all
        // the way. The low bit gives the pattern for negative sums too.
        tile.GetTransform().SetPosition(Vec3(float(i), -0.5f + 0.01f * float((i + j) & 1), float(j)));
        tile.AddComponent<BoxCollider>();
      }
    GameObject& wall = engine->CreateObject("wall", &local);
    wall.GetTransform().SetPosition(Vec3(3, 0.5f, 0));
    wall.AddComponent<BoxCollider>().SetSize(Vec3(0.5f, 1, 4));
    Rigidbody& rb = Ball(Vec3(0), &local, 0.3f);
    if (deactivate) rb.GetGameObject().SetActive(false);
    PhysicsScene3D world = physics.GetPhysicsScene(local);
    std::vector<std::vector<Vec3>> runs(3);
    for (auto& path : runs) {
      rb.GetGameObject().SetActive(true);
      // Position, rotation and both velocities are all written. Any one left over from the run
      // before would make the next path differ.
      rb.SetPosition(Vec3(-2, 0.31f, 0.2f));
      rb.SetRotation(IdentityQuat());
      rb.SetVelocity(Vec3(9, 0, 1.3f));
      rb.SetAngularVelocity(Vec3(0));
      // 1.6 s is enough for the ball to reach the wall, about 4.5 units away at speed 9, and to
      // bounce, so repeated contacts are compared and not just free rolling.
      for (int s = 0; s < 80; ++s) {
        world.Simulate(kStep);
        path.push_back(rb.Position());
      }
      if (deactivate) rb.GetGameObject().SetActive(false);
    }
    // Later runs are held against the first with exact equality; a tolerance would hide contact
    // state carried over between runs.
    for (std::size_t run = 1; run < runs.size(); ++run)
      for (std::size_t s = 0; s < runs[0].size(); ++s)
        ASSERT_EQ(runs[run][s], runs[0][s]) << "deactivated " << deactivate << ", run " << run << ", step " << s;
  }
}

TEST_F(Physics3DTest, RaysAndOverlapsHonourLayersAndTriggers) {
  GameObject& near = engine->CreateObject("near");
  near.SetLayer(3);
  near.GetTransform().SetPosition(Vec3(0, 0, 5));
  near.AddComponent<BoxCollider>();
  GameObject& far = engine->CreateObject("far");
  far.GetTransform().SetPosition(Vec3(0, 0, 10));
  far.AddComponent<BoxCollider>();
  GameObject& zone = engine->CreateObject("zone");
  zone.GetTransform().SetPosition(Vec3(0, 0, 2));
  zone.AddComponent<SphereCollider>().SetTrigger(true);

  RaycastHit hit;
  // The direction has length 2, but the distance below is in world units: 4.5, from the origin to
  // the box face at z 5 - 0.5. The trigger at z 2 lies nearer and is passed over, since triggers
  // are left out by default.
  ASSERT_TRUE(physics.Raycast(Vec3(0), Vec3(0, 0, 2), hit));
  EXPECT_EQ(&hit.collider->GetGameObject(), &near);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  ASSERT_TRUE(physics.Raycast(Ray{Vec3(0), Vec3(0, 0, 1)}, hit, 100, LayerMask{1 << 0}));
  EXPECT_EQ(&hit.collider->GetGameObject(), &far);
  EXPECT_FALSE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), hit, 4));
  ASSERT_TRUE(physics.Raycast(Vec3(0), Vec3(0, 0, 1), hit, 100, kAllLayers, true));
  EXPECT_EQ(&hit.collider->GetGameObject(), &zone);

  // The box face is 0.5 from the centre, so 0.51 reaches it and 0.49 does not.
  EXPECT_TRUE(physics.CheckSphere(Vec3(0, 0, 4), 0.51f, LayerMask{1 << 3}));
  EXPECT_FALSE(physics.CheckSphere(Vec3(0, 0, 4), 0.49f, LayerMask{1 << 3}));  // near, not touching
  // Beside an edge the bounds overlap while the shapes do not: the box's geometry decides.
  EXPECT_FALSE(physics.CheckSphere(Vec3(0.8f, 0.8f, 5), 0.35f, LayerMask{1 << 3}));
  EXPECT_TRUE(physics.OverlapSphere(Vec3(0.8f, 0.8f, 5), 0.35f, LayerMask{1 << 3}).empty());
  // The nearest edge is 0.3 away on both x and y, so about 0.424 in all: a radius of 0.35 misses
  // it and 0.45 touches it.
  EXPECT_TRUE(physics.CheckSphere(Vec3(0.8f, 0.8f, 5), 0.45f, LayerMask{1 << 3}));
  EXPECT_FALSE(physics.CheckSphere(Vec3(0, 0, 4), 0.51f, LayerMask{1 << 0}));
  auto all = physics.OverlapSphere(Vec3(0, 0, 4), 7, kAllLayers, true);
  EXPECT_EQ(all.size(), 3u);
  EXPECT_EQ(physics.OverlapSphere(Vec3(0, 0, 4), 7).size(), 2u);
  EXPECT_THROW(physics.OverlapSphere(Vec3(0), -1), std::invalid_argument);
}

TEST_F(Physics3DTest, ARememberedSphereCheckAnswersAsAFreshOneAfterEveryKindOfChange) {
  // A ground check repeated every frame with a memo, beside the same check without one, while the
  // world changes under it in every way that can change the answer.
  GameObject& ground = Ground();
  ground.SetLayer(6);
  auto& box = *ground.GetComponent<BoxCollider>();
  Rigidbody& ball = Ball(Vec3(30, 5, 0));  // floating, so that it sleeps whatever the ground does
  ball.SetUseGravity(false);
  ball.GetGameObject().SetLayer(6);
  // The first check reaches down to y -0.05, just below the ground's top at 0. The second lies
  // inside the ball, whose lowest point is 4.5.
  const Vec3 onGround(0, 0.05f, 0), atBall(30, 4.8f, 0);
  const LayerMask mask{1 << 6};
  // Each repeated check keeps its own memo, so an answer for the ground is not mixed up with one
  // for the ball.
  SphereCheckMemo groundMemo, ballMemo;
  auto expectBoth = [&](bool onGroundHit, bool atBallHit, const char* after) {
    for (int i = 0; i < 2; ++i) {  // the second round answers from the memo where it may
      EXPECT_EQ(physics.CheckSphere(onGround, 0.1f, mask, false, groundMemo), onGroundHit) << after;
      EXPECT_EQ(physics.CheckSphere(onGround, 0.1f, mask, false), onGroundHit) << after;
      EXPECT_EQ(physics.CheckSphere(atBall, 0.1f, mask, false, ballMemo), atBallHit) << after;
      EXPECT_EQ(physics.CheckSphere(atBall, 0.1f, mask, false), atBallHit) << after;
    }
  };
  Run(150);
  ASSERT_TRUE(ball.IsSleeping());
  expectBoth(true, true, "settling");
  ground.GetTransform().SetPosition(Vec3(0, -10, 0));
  // A transform written by hand reaches the physics world with the next frame, so one frame runs
  // before the checks.
  Run(1);
  expectBoth(false, true, "moving the ground away");
  ball.GetTransform().SetPosition(Vec3(30, 20, 0));
  Run(1);
  expectBoth(false, false, "moving the ball away");
  ground.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
  ball.GetTransform().SetPosition(Vec3(30, 5, 0));
  Run(1);
  expectBoth(true, true, "moving them back");
  // From here to the resizing no frame runs: changes of layer, trigger flag, enabled state and
  // size must reach the remembered answer at once, without a step to refresh it.
  ground.SetLayer(3);
  expectBoth(false, true, "moving the ground to another layer");
  ground.SetLayer(6);
  box.SetTrigger(true);
  expectBoth(false, true, "making the ground a trigger");
  box.SetTrigger(false);
  box.SetEnabled(false);
  expectBoth(false, true, "switching the ground off");
  box.SetEnabled(true);
  expectBoth(true, true, "switching it on");
  // The box shrinks around its centre at y -0.5, so its top drops to -0.495, out of reach of a
  // check that ends at -0.05.
  box.SetSize(Vec3(100, 0.01f, 100));
  expectBoth(false, true, "shrinking the ground under the check");
  box.SetSize(Vec3(100, 1, 100));
  Run(150);
  ASSERT_TRUE(ball.IsSleeping());
  expectBoth(true, true, "the ball asleep again");
  ball.SetVelocity(Vec3(0, 0, 20));
  // Five frames at speed 20 carry the ball 2 units, well past its radius plus the check's.
  Run(5);
  expectBoth(true, false, "the ball rolled off");
  engine->DestroyImmediate(ground);
  expectBoth(false, false, "destroying the ground");
}

TEST_F(Physics3DTest, ARememberedSphereCheckMovingAcrossCollidersAnswersAsAFreshOne) {
  // A ground check sliding over the edge of the ground, past a trigger on the ground layer, onto a
  // step on another layer and onto one on the ground layer, beside the same check without a memo.
  GameObject& ground = Ground();
  ground.SetLayer(6);
  auto box = [&](const char* name, Vec3 at, int layer, bool trigger) {
    GameObject& o = engine->CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(at);
    auto& c = o.AddComponent<BoxCollider>();
    c.SetSize(Vec3(1, 1, 1));
    c.SetTrigger(trigger);
  };
  box("trigger", Vec3(51, -0.45f, 0), 6, true);
  box("other layer", Vec3(52.5f, -0.45f, 0), 3, false);
  box("step", Vec3(54, -0.45f, 0), 6, false);
  Run(1);
  const LayerMask mask{1 << 6};
  SphereCheckMemo memo;
  int hits = 0;
  // About 110 checks, 0.05 apart. The ground ends at x 50, the trigger covers 50.5 to 51.5, the
  // other layer 52 to 53 and the step 53.5 to 54.5, so the answer changes several times along the
  // way.
  for (float x = 49.5f; x < 55.0f; x += 0.05f) {
    const Vec3 centre(x, 0.05f, 0);
    const bool fresh = physics.CheckSphere(centre, 0.1f, mask, false);
    EXPECT_EQ(physics.CheckSphere(centre, 0.1f, mask, false, memo), fresh) << "at x " << x;
    hits += fresh;
  }
  // About 36 hits are expected, on the ground's edge and on the step. The two bounds make sure the
  // walk saw both answers, as two checks that always agreed on one would prove little.
  EXPECT_GT(hits, 20);
  EXPECT_LT(hits, 100);
}

TEST_F(Physics3DTest, CompoundBodyReportsTheChildColliderAndItsBody) {
  Ground();
  GameObject& root = engine->CreateObject("root");
  root.GetTransform().SetPosition(Vec3(0, 3, 0));
  // The root has a body but no collider of its own; the box on its child, 2 units to the side,
  // gives the body its shape.
  auto& rb = root.AddComponent<Rigidbody>();
  GameObject& part = engine->CreateObject("part", root.GetTransform());
  part.GetTransform().SetLocalPosition(Vec3(2, 0, 0));
  part.AddComponent<BoxCollider>();
  auto& rootCounter = root.AddComponent<ContactCounter>();
  auto& partCounter = part.AddComponent<ContactCounter>();
  EXPECT_EQ(part.GetComponent<BoxCollider>()->AttachedRigidbody(), &rb);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(2, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(&hit.collider->GetGameObject(), &part);
  Run(100);
  // One contact is reported both to the object with the body and to the child that holds the
  // collider.
  EXPECT_EQ(rootCounter.collisionEnters, 1);
  EXPECT_EQ(partCounter.collisionEnters, 1);
  EXPECT_LT(part.GetTransform().Position().y, 1.0f);
}

TEST_F(Physics3DTest, DestroyingOneColliderOfABodyKeepsTheBodyInTheWorld) {
  // A collider being destroyed is still enabled while its disable callback runs; the body must be
  // rebuilt without it, not left out of the world.
  enum Way { ImmediateObject, DeferredObject, ImmediateComponent };
  for (Way way : {ImmediateObject, DeferredObject, ImmediateComponent}) {
    GameObject& root = engine->CreateObject("root");
    root.GetTransform().SetPosition(Vec3(0, 10, 0));
    root.AddComponent<SphereCollider>();
    auto& rb = root.AddComponent<Rigidbody>();
    GameObject& part = engine->CreateObject("part", root.GetTransform());
    part.GetTransform().SetLocalPosition(Vec3(2, 0, 0));
    auto& box = part.AddComponent<BoxCollider>();
    Run(1);
    if (way == ImmediateObject) engine->DestroyImmediate(part);
    if (way == DeferredObject) engine->Destroy(part);
    if (way == ImmediateComponent) engine->DestroyImmediate(box);
    // A deferred destruction has not happened when Destroy returns; this frame carries it out, so
    // all three ways are compared from the same state.
    Run(1);
    EXPECT_EQ(rb.Colliders().size(), 1u) << "way " << way;
    const float y = rb.Position().y;
    Run(10);
    // Ten steps lower a falling body by more than 0.1. A body left out of the world would still
    // list its one collider but stay where it is.
    EXPECT_LT(rb.Position().y, y - 0.1f) << "the body stopped falling, way " << way;
    engine->DestroyImmediate(root);
  }
}

TEST_F(Physics3DTest, FastSmallBallDoesNotPassThroughAThinWall) {
  GameObject& wall = engine->CreateObject("wall");
  wall.GetTransform().SetPosition(Vec3(0, 0, 10));
  wall.AddComponent<BoxCollider>().SetSize(Vec3(10, 10, 0.2f));
  Rigidbody& rb = Ball(Vec3(0, 0, 0), nullptr, 0.25f);
  rb.SetUseGravity(false);
  // 3 units a step, against a wall 0.2 thick and a ball 0.5 across: the steps would end at z 9 and
  // 12, neither touching the wall. Tests at step ends alone would miss it.
  rb.SetVelocity(Vec3(0, 0, 150));
  Run(20);
  EXPECT_LT(rb.Position().z, 10);
}

TEST_F(Physics3DTest, RampSlopesARollingBall) {
  GameObject& ramp = engine->CreateObject("ramp");
  // A wedge whose top rises from y 0 at z 0 to y 2 at z 4. Under the ball at z 3 the surface is at
  // 1.5, so the ball drops onto the slope.
  ramp.AddComponent<ConvexCollider>().SetPoints(
      {{-2, 0, 0}, {2, 0, 0}, {-2, 0, 4}, {2, 0, 4}, {-2, 2, 4}, {2, 2, 4}});
  Rigidbody& rb = Ball(Vec3(0, 3, 3));
  Run(100);
  EXPECT_LT(rb.Position().z, 3);  // rolled down the slope toward -Z
  GameObject& bad = engine->CreateObject("bad");
  EXPECT_THROW(bad.AddComponent<ConvexCollider>().SetPoints({{0, 0, 0}}), std::invalid_argument);
}

TEST_F(Physics3DTest, InstantiateCopiesBodyFieldsAndRegistryCreatesComponents) {
  GameObject& tmpl = engine->CreateTemplate("ball");
  tmpl.AddComponent<SphereCollider>().radius = 0.25f;
  auto& body = tmpl.AddComponent<Rigidbody>();
  // Written as plain fields on the template, so the copy has to build its body from them: the
  // impulse of 3 on mass 3 gives the speed of 1 expected below, kept because gravity is off.
  body.mass = 3;
  body.useGravity = false;
  GameObject& copy = engine->Instantiate(tmpl, Vec3(0, 5, 0), IdentityQuat());
  auto* rb = copy.GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->Mass(), 3);
  rb->AddForce(Vec3(0, 3, 0), ForceMode::Impulse);
  Run(5);
  EXPECT_NEAR(rb->Velocity().y, 1, 1e-4f);
  for (const char* name : {"Rigidbody", "SphereCollider", "BoxCollider", "CapsuleCollider", "ConvexCollider"})
    EXPECT_NE(engine->GetRegistry().Find(name), nullptr) << name;
}

}  // namespace

TEST_F(Physics3DTest, AFrozenRotationBallSlidesWithoutTurning) {
  Ground();
  Rigidbody& rolling = Ball({-3, 0.5f, 0});
  Rigidbody& sliding = Ball({3, 0.5f, 0});
  sliding.SetFreezeRotation(true);
  // Lets both balls settle on the ground first, so friction acts from the moment they are pushed.
  Run(5);
  rolling.SetVelocity({0, 0, 8});
  sliding.SetVelocity({0, 0, 8});
  Run(25);
  EXPECT_GT(glm::length(rolling.AngularVelocity()), 1.0f) << "friction turns a free ball";
  // Exactly zero, not just small: a frozen body takes up no spin at all from the friction that
  // turns the other ball.
  EXPECT_EQ(sliding.AngularVelocity(), Vec3(0));
  EXPECT_NEAR(glm::length(sliding.GetTransform().Up() - Vec3(0, 1, 0)), 0.0f, 1e-5f);
  // Freezing the rotation must not hold the ball in place; it still slides forward.
  EXPECT_GT(sliding.GetTransform().Position().z, 1.0f);
}
