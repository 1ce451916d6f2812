// Static colliders sleep between the steps they are placed or moved in, so a resting crowd costs the
// narrowphase nothing; the rules that read contacts with them stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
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
// Shared by all Hears components. It points at the running fixture's list between SetUp and
// TearDown and is null otherwise, so a callback that comes outside a test is dropped.
std::vector<std::string>* gHeard = nullptr;

struct Hears : Component {
  // A line reads as the hearer's name, the event, then the other object's name: "zone enter ball"
  // was noted by the zone.
  void Note(const std::string& what) {
    if (gHeard) gHeard->push_back(GetGameObject().Name() + " " + what);
  }
  void OnTriggerEnter(Collider& other) override { Note("enter " + other.GetGameObject().Name()); }
  void OnTriggerExit(Collider& other) override { Note("exit " + other.GetGameObject().Name()); }
  void OnCollisionEnter(const Collision& c) override { Note("hit " + c.gameObject->Name()); }
  void OnCollisionExit(const Collision& c) override { Note("leave " + c.gameObject->Name()); }
};

class SleepingStaticsTest : public physicstest::BallsOnGround {
 protected:
  void SetUp() override { gHeard = &heard; }
  void TearDown() override { gHeard = nullptr; }

  // Hides the base class's Box so that the boxes made in these tests also listen. Contacts are
  // thus noted from the static side.
  GameObject& Box(const std::string& name, Vec3 at, Vec3 size, bool trigger = false) {
    GameObject& g = BallsOnGround::Box(name, at, size);
    g.GetComponent<BoxCollider>()->SetTrigger(trigger);
    g.AddComponent<Hears>();
    return g;
  }
  // Static collision objects of the scene's world that the narrowphase still visits with sleepers.
  int AwakeStatics() {
    int n = 0;
    auto& objects = GetPhysics3D(*engine).WorldFor(&engine->GetScenes().ActiveScene()).World().getCollisionObjectArray();
    // The condition adds 1 or 0. Bullet's isActive() is false for an object whose state is island
    // sleeping.
    for (int i = 0; i < objects.size(); ++i) n += objects[i]->isStaticObject() && objects[i]->isActive();
    return n;
  }

  // A member of the derived class, so it is destroyed before the base's members; gHeard must be
  // null by then.
  std::vector<std::string> heard;
};

}  // namespace

TEST_F(SleepingStaticsTest, ABallAsleepOnTheGroundKeepsItsContactsWithGroundFenceAndTrigger) {
  Box("ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
  // Centre 1.0 less half of 1.02 puts the face at x = 0.49, while the ball of radius 0.5 reaches
  // 0.50: an overlap of 0.01.
  Box("fence", Vec3(1.0f, 1, 0), Vec3(1.02f, 2, 4));  // its face just inside the ball
  Box("zone", Vec3(0, 1, 0), Vec3(4, 2, 4), true);
  Rigidbody& ball = Ball("ball", Vec3(0, 0.5f, 0));
  RunUntilAsleep(ball);
  EXPECT_EQ(AwakeStatics(), 0);
  const std::vector<std::string> touching{"ground hit ball", "fence hit ball", "zone enter ball"};
  // Each line is looked for on its own, since the order in which the contacts are reported does
  // not matter.
  for (const std::string& line : touching) EXPECT_NE(std::find(heard.begin(), heard.end(), line), heard.end()) << line;
  heard.clear();
  engine->RunFrames(300, kStep);
  EXPECT_TRUE(ball.IsSleeping());
  EXPECT_EQ(heard, std::vector<std::string>{}) << "a sleeping ball's contacts go on";
}

TEST_F(SleepingStaticsTest, AStaticTriggerPlacedOnOrMovedOffASleepingBallSeesItComeAndGo) {
  Box("ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
  Rigidbody& ball = Ball("ball", Vec3(0, 0.5f, 0));
  RunUntilAsleep(ball);
  heard.clear();
  // Made only once the ball sleeps, so the enter has to come from placing the trigger, not from
  // the ball moving.
  GameObject& zone = Box("zone", Vec3(0, 1, 0), Vec3(4, 2, 4), true);
  engine->RunFrames(2, kStep);
  EXPECT_EQ(heard, std::vector<std::string>{"zone enter ball"});
  EXPECT_EQ(AwakeStatics(), 0);
  heard.clear();
  // The zone's near face is now at 2.55 - 2 = 0.55, and the ball ends at 0.5.
  zone.GetTransform().SetPosition(Vec3(2.55f, 1, 0));  // bounds still overlap, shapes no longer touch
  engine->RunFrames(2, kStep);
  EXPECT_EQ(heard, std::vector<std::string>{"zone exit ball"});
  EXPECT_TRUE(ball.IsSleeping());
}

TEST_F(SleepingStaticsTest, ABallRollingOntoASleepingRampClimbsIt) {
  Box("ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
  GameObject& ramp = Box("ramp", Vec3(6, 0, 0), Vec3(6, 0.4f, 4));
  // The tilt sinks the low end into the ground: the top face comes out of it near x = 5.2 and
  // rises to about 0.97, so the ball meets a slope and no step.
  ramp.GetTransform().SetRotation(AngleAxis(15, Vec3(0, 0, 1)));
  Rigidbody& ball = Ball("ball", Vec3(0, 0.5f, 0));
  engine->RunFrames(100, kStep);
  ASSERT_EQ(AwakeStatics(), 0);
  ball.SetVelocity(Vec3(8, 0, 0));
  // The peak is kept because the ball may roll back or drop off the far end before the loop is
  // over.
  float highest = 0;
  for (int i = 0; i < 90; ++i) {
    engine->RunFrames(1, kStep);
    highest = std::max(highest, ball.Position().y);
  }
  EXPECT_GT(highest, 0.9f) << "the ball went up the ramp";
}

TEST_F(SleepingStaticsTest, ABallWokenByAHitStaysOnTheGround) {
  Box("ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
  Rigidbody& resting = Ball("resting", Vec3(0, 0.5f, 0));
  RunUntilAsleep(resting);
  // The balls touch when their centres are 1 apart, so the hitter has 3 units to cover first.
  Rigidbody& hitter = Ball("hitter", Vec3(-4, 0.5f, 0));
  hitter.SetVelocity(Vec3(8, 0, 0));
  engine->RunFrames(30, kStep);
  EXPECT_GT(resting.Position().x, 0.5f) << "the hit moved it";
  for (int i = 0; i < 200; ++i) {
    engine->RunFrames(1, kStep);
    // Checked after every step, so a failure names the first bad frame. Resting height is 0.5,
    // which leaves 0.05 for sinking in.
    ASSERT_GT(resting.Position().y, 0.45f) << "fell through the ground at frame " << i;
  }
}
