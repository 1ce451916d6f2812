// The 2D physics components in a real engine, stepped at the fixed step.
#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

// Builds small scenes of circles and boxes, steps them, and reads back velocities, poses, contact
// counts and overlap results. The fixture's helpers place the objects, and Run advances the engine
// in frames of 0.02 s, each stepping the main world once. A local world moves only through
// Simulate on its PhysicsScene2D handle. Counter2D listens on the object it is added to and keeps
// the last collision for inspection.
struct Counter2D : Component {
  int triggers = 0, collisions = 0;
  Collision2D last;
  void OnTriggerEnter2D(Collider2D&) override { ++triggers; }
  void OnCollisionEnter2D(const Collision2D& c) override {
    ++collisions;
    last = c;
  }
};

class Physics2DTest : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine = CreateEngine();
  // Initialised from the engine, so it must be declared after it.
  Physics2D& physics = GetPhysics2D(*engine);

  // The position is set before the collider and body are added, so the body starts in place. The
  // default circle has a radius of 0.5 and rests on the ground with its centre at y 0.5.
  Rigidbody2D& Circle(Vec2 at, Scene* scene = nullptr) {
    GameObject& o = engine->CreateObject("circle", scene);
    o.GetTransform().SetPosition(Vec3(at, 0));
    o.AddComponent<CircleCollider2D>();
    return o.AddComponent<Rigidbody2D>();
  }
  // One unit high and centred at y -0.5, so its top face lies at y 0. It has no Rigidbody2D and
  // stays put.
  GameObject& Ground() {
    GameObject& g = engine->CreateObject("ground");
    g.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    g.AddComponent<BoxCollider2D>().SetSize(Vec2(100, 1));
    return g;
  }
  void Run(int frames) { engine->RunFrames(frames, 0.02f); }
};

TEST_F(Physics2DTest, ForceModesAndPoseAccessors) {
  Rigidbody2D& rb = Circle(Vec2(0, 10));
  rb.SetGravityScale(0);
  rb.SetMass(4);
  rb.AddForce(Vec2(8, 0), ForceMode2D::Impulse);
  // An impulse changes the velocity at once, before any step: 8 / 4 = 2.
  EXPECT_NEAR(rb.Velocity().x, 2, 1e-5f);
  rb.AddForce(Vec2(40, 0), ForceMode2D::Force);
  Run(1);
  // A force acts over the next step instead: 40 / 4 * 0.02 adds 0.2, giving 2.2.
  EXPECT_NEAR(rb.Velocity().x, 2 + 40.0f / 4 * 0.02f, 1e-4f);
  rb.SetRotation(90);
  EXPECT_NEAR(rb.Rotation(), 90, 1e-3f);
  rb.SetAngularVelocity(45);
  EXPECT_NEAR(rb.AngularVelocity(), 45, 1e-3f);
  Run(1);
  EXPECT_NEAR(rb.GetTransform().EulerAngles().z, 90 + 45 * 0.02f, 1e-2f);
}

TEST_F(Physics2DTest, RestingContactEntersOnceAndTriggersCount) {
  GameObject& g = Ground();
  auto& groundCounter = g.AddComponent<Counter2D>();
  GameObject& zone = engine->CreateObject("zone");
  zone.GetTransform().SetPosition(Vec3(0, 3, 0));
  auto& box = zone.AddComponent<BoxCollider2D>();
  box.SetSize(Vec2(4, 1));
  box.SetTrigger(true);
  auto& zoneCounter = zone.AddComponent<Counter2D>();
  std::vector<Rigidbody2D*> balls;
  // Each ball starts with its lowest point at y 4.5, above the zone's 2.5 to 3.5, so it has to
  // fall through the zone to be counted.
  for (int i = 0; i < 3; ++i) balls.push_back(&Circle(Vec2(float(i) - 1, 5)));
  Run(200);
  EXPECT_EQ(zoneCounter.triggers, 3);
  EXPECT_EQ(groundCounter.collisions, 3);
  EXPECT_GT(groundCounter.last.relativeVelocity.y, 5);  // seen from the ground, it rises into the ball
  for (auto* b : balls) EXPECT_NEAR(b->Position().y, 0.5f, 0.02f);
  // Triggers are left out unless the last argument asks for them; the balls have come to rest
  // below, so the zone is the only find.
  EXPECT_EQ(physics.OverlapCircle(Vec2(0, 3), 0.1f).size(), 0u);
  EXPECT_EQ(physics.OverlapCircle(Vec2(0, 3), 0.1f, LayerMask{-1}, true).size(), 1u);
  // Reaches 0.6 to each side, past the outer balls' near edges at x -0.5 and 0.5, and down to y
  // -0.1, just into the ground.
  EXPECT_EQ(physics.OverlapCircle(Vec2(0, 0.5f), 0.6f).size(), 4u);  // three balls and the ground
  EXPECT_EQ(physics.OverlapCircle(Vec2(0, 0.5f), 0.6f, LayerMask{1 << 4}).size(), 0u);
}

TEST_F(Physics2DTest, CallbackMayCreateBodiesAndKinematicBodyFollowsTransform) {
  struct Spawner : Component {
    int spawned = 0;
    void OnCollisionEnter2D(const Collision2D&) override {
      // The spawned ball lands on this ground too; without this stop each landing would create
      // another.
      if (spawned++ > 0) return;
      GameObject& o = GetEngine().CreateObject("spawned");
      o.GetTransform().SetPosition(Vec3(5, 2, 0));
      o.AddComponent<CircleCollider2D>();
      o.AddComponent<Rigidbody2D>();
    }
  };
  Ground().AddComponent<Spawner>();
  Rigidbody2D& k = Circle(Vec2(0, 1));
  k.SetKinematic(true);
  k.GetTransform().SetPosition(Vec3(-5, 0.5f, 0));
  Run(2);
  EXPECT_NEAR(k.Position().x, -5, 1e-5f);
  k.SetKinematic(false);
  Run(100);
  // The circle and one spawned ball; the ground has no body to be found.
  EXPECT_EQ(engine->FindAll<Rigidbody2D>().size(), 2u);
  EXPECT_NEAR(k.Position().y, 0.5f, 0.02f);
}

TEST_F(Physics2DTest, LocalWorldStepsOnlyWhenAskedAndGravityIsPerWorld) {
  engine->GetScenes().ActiveScene();
  Scene& local = engine->GetScenes().CreateScene("local2d", LocalPhysicsMode::Physics2D);
  Rigidbody2D& inLocal = Circle(Vec2(0, 10), &local);
  Rigidbody2D& inMain = Circle(Vec2(0, 10));
  Run(5);
  // Exact equality holds because the five frames never step the local world.
  EXPECT_EQ(inLocal.Position().y, 10);
  EXPECT_LT(inMain.Position().y, 10);
  PhysicsScene2D handle = physics.GetPhysicsScene(local);
  EXPECT_TRUE(handle.Simulate(0.1f));
  // One step of 0.1 s under the local world's own gravity: -9.81 * 0.1 = -0.981.
  EXPECT_NEAR(inLocal.Velocity().y, -0.981f, 1e-4f);
  EXPECT_FALSE(handle.Simulate(0));
  physics.SetGravity(Vec2(0, 5));
  EXPECT_EQ(handle.Gravity(), Vec2(0, -9.81f));
  // A default handle has no world: Simulate returns false, whereas StepCount throws.
  EXPECT_FALSE(PhysicsScene2D().Simulate(0.02f));
}

TEST_F(Physics2DTest, StepCountsCountEachWorldsOwnSteps) {
  engine->GetScenes().ActiveScene();
  PhysicsScene2D local = physics.GetPhysicsScene(engine->GetScenes().CreateScene("counted2d", LocalPhysicsMode::Physics2D));
  Run(3);
  EXPECT_EQ(physics.MainPhysicsScene().StepCount(), 3);
  EXPECT_EQ(local.StepCount(), 0);
  local.Simulate(0.01f);
  // A step of zero length is refused and not counted, so the count below stays at 1.
  EXPECT_FALSE(local.Simulate(0));
  EXPECT_EQ(local.StepCount(), 1);
  EXPECT_EQ(physics.MainPhysicsScene().StepCount(), 3);
  EXPECT_THROW(PhysicsScene2D().StepCount(), std::logic_error);
}

}  // namespace
