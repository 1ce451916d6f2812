// Worlds as long-lived things are held: handles that read empty once their world is gone, contact
// order that does not depend on what ran before in the process, and copies made straight into a
// scene with a world of its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

std::vector<std::string>* gContacts = nullptr;

// Notes every contact callback of its object as "<self> enter|exit <other>".
struct ContactLog : Component {
  void Note(const char* what, const GameObject& other) {
    if (gContacts) gContacts->push_back(GetGameObject().Name() + " " + what + " " + other.Name());
  }
  void OnTriggerEnter(Collider& other) override { Note("enter", other.GetGameObject()); }
  void OnTriggerExit(Collider& other) override { Note("exit", other.GetGameObject()); }
  void OnCollisionEnter(const Collision& c) override { Note("hit", *c.gameObject); }
  void OnCollisionExit(const Collision& c) override { Note("leave", *c.gameObject); }
};

// Two dozen balls fall through a trigger onto a floor, all in the same steps, then the trigger and the
// floor vanish at once: many pairs start and end together, so their order shows. `elsewhere` runs
// before each ball is made: other work in the process at the same time (another engine, say).
std::vector<std::string> RunPile(const std::function<void(int)>& elsewhere) {
  std::vector<std::string> contacts;
  gContacts = &contacts;
  {
    auto engine = CreateEngine();
    GameObject& floor = engine->CreateObject("floor");
    floor.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    floor.AddComponent<BoxCollider>().SetSize(Vec3(20, 1, 20));
    floor.AddComponent<ContactLog>();
    GameObject& zone = engine->CreateObject("zone");
    zone.SetActive(false);  // a trigger from its first contact on
    zone.GetTransform().SetPosition(Vec3(0, 1, 0));
    BoxCollider& zoneBox = zone.AddComponent<BoxCollider>();
    zoneBox.SetSize(Vec3(20, 2, 20));
    zoneBox.isTrigger = true;
    zone.AddComponent<ContactLog>();
    zone.SetActive(true);
    for (int i = 0; i < 24; ++i) {
      elsewhere(i);
      GameObject& ball = engine->CreateObject("ball" + std::to_string(i));
      ball.GetTransform().SetPosition(Vec3(float(i % 6) * 2 - 5, 3 + 0.01f * float(i), float(i / 6) * 2 - 3));
      ball.AddComponent<SphereCollider>();
      ball.AddComponent<Rigidbody>();
      ball.AddComponent<ContactLog>();
    }
    engine->RunFrames(100, kStep);
    floor.SetActive(false);
    zone.SetActive(false);
    engine->RunFrames(5, kStep);
  }
  gContacts = nullptr;
  return contacts;
}

}  // namespace

TEST(WorldHandlesTest, TheSameSceneInAFreshWorldGivesTheSameContactOrderWhateverRanBefore) {
  const std::vector<std::string> first = RunPile([](int) {});
  ASSERT_GE(first.size(), 100u) << "the balls should enter the zone, hit the floor and leave";
  {
    // Something else in between, which makes colliders of its own in another order.
    auto other = CreateEngine();
    for (int i = 0; i < 300; ++i) {
      GameObject& o = other->CreateObject("other");
      o.GetTransform().SetPosition(Vec3(float(i) * 3, 0, 0));
      o.AddComponent<SphereCollider>();
      if (i % 3 == 0) o.AddComponent<Rigidbody>();
    }
    other->RunFrames(3, kStep);
    // And the same scene again while the other engine keeps making colliders.
    EXPECT_EQ(RunPile([&](int i) {
                for (int k = 0; k < i % 4; ++k) other->CreateObject("more").AddComponent<SphereCollider>();
              }),
              first);
  }
}

TEST(WorldHandlesTest, AHandleReadsEmptyOnceItsSceneIsGoneAndSimulateSaysWhy) {
  auto engine = CreateEngine();
  engine->GetScenes().ActiveScene();
  Scene& local3 = engine->GetScenes().CreateScene("local3", LocalPhysicsMode::Physics3D);
  Scene& local2 = engine->GetScenes().CreateScene("local2", LocalPhysicsMode::Physics2D);
  PhysicsScene3D handle3 = GetPhysics3D(*engine).GetPhysicsScene(local3);
  PhysicsScene2D handle2 = GetPhysics2D(*engine).GetPhysicsScene(local2);
  ASSERT_TRUE(handle3.IsValid());
  ASSERT_TRUE(handle2.IsValid());
  handle3.Simulate(kStep);
  EXPECT_TRUE(handle2.Simulate(kStep));

  engine->GetScenes().UnloadScene(local3);
  engine->GetScenes().UnloadScene(local2);
  EXPECT_FALSE(handle3.IsValid());
  EXPECT_FALSE(handle2.IsValid());
  auto expectGone = [](auto&& call, const char* which) {
    try {
      call();
      ADD_FAILURE() << which << ": expected an error";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find("gone"), std::string::npos) << which << ": " << e.what();
    }
  };
  expectGone([&] { handle3.Simulate(kStep); }, "3D Simulate");
  expectGone([&] { handle3.Gravity(); }, "3D Gravity");
  expectGone([&] { handle2.Simulate(kStep); }, "2D Simulate");

  // The main world's handle outlives scenes but not the engine.
  PhysicsScene3D main = GetPhysics3D(*engine).MainPhysicsScene();
  engine.reset();
  EXPECT_FALSE(main.IsValid());
  expectGone([&] { main.Simulate(kStep); }, "main after the engine");
}

namespace {
// Notes the scene its object is in when its creation and enable callbacks run.
struct WhereCreated : Behaviour {
  std::vector<std::string> seen;
  void OnCreate() override { seen.push_back("create in " + GetGameObject().GetScene()->Name()); }
  void OnEnable() override { seen.push_back("enable in " + GetGameObject().GetScene()->Name()); }
};
}  // namespace

TEST(WorldHandlesTest, InstantiateIntoASceneMakesTheCopyThereAndInItsWorld) {
  auto engine = CreateEngine();
  engine->GetRegistry().Add<WhereCreated>("WhereCreated");
  engine->GetScenes().ActiveScene();
  Scene& local = engine->GetScenes().CreateScene("local", LocalPhysicsMode::Physics3D);
  GameObject& tmpl = engine->CreateTemplate("ball");
  tmpl.AddComponent<SphereCollider>();
  tmpl.AddComponent<Rigidbody>();
  tmpl.AddComponent<WhereCreated>();

  GameObject& copy = engine->Instantiate(tmpl, local, Vec3(0, 10, 0), IdentityQuat());
  EXPECT_EQ(copy.GetScene(), &local);
  EXPECT_EQ(copy.GetComponent<WhereCreated>()->seen, (std::vector<std::string>{"create in local", "enable in local"}));

  // Its body is in the local world only: the frame's main step leaves it, the local step moves it,
  // and only the local world's rays find it.
  Physics3D& physics = GetPhysics3D(*engine);
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), hit));
  PhysicsScene3D world = physics.GetPhysicsScene(local);
  EXPECT_TRUE(world.Raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), hit));
  engine->RunFrames(5, kStep);
  Rigidbody& body = *copy.GetComponent<Rigidbody>();
  EXPECT_EQ(body.Position().y, 10);
  world.Simulate(kStep);
  EXPECT_LT(body.Position().y, 10);

  Scene& notLoaded = engine->GetScenes().CreateScene("gone");
  engine->GetScenes().UnloadScene(notLoaded);
  EXPECT_THROW(engine->Instantiate(tmpl, notLoaded), std::logic_error);
}
