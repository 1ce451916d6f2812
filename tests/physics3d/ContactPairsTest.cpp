// Which components contacts reach, and how a touching pair lives from step to step: through a body
// that is moved while touching, and to its end, with ends in the order the pairs began.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ComponentRegistry.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

std::vector<std::string>* gHeard = nullptr;

void Heard(const Component& c, const char* what) {
  if (gHeard) gHeard->push_back(c.GetGameObject().Name() + " " + what);
}

struct Silent : Component {};
struct HearsHits : Component {
  void OnCollisionEnter(const Collision&) override { Heard(*this, "hit"); }
};
struct HearsHitsToo : HearsHits {};  // the override is its base class's
class HearsPrivately : public Component {
  void OnCollisionEnter(const Collision&) override { Heard(*this, "private hit"); }
};
struct HearsEntersAndExits : Component {
  void OnTriggerEnter(Collider& other) override { Heard(*this, ("enter " + other.GetGameObject().Name()).c_str()); }
  void OnTriggerExit(Collider& other) override { Heard(*this, ("exit " + other.GetGameObject().Name()).c_str()); }
  void OnCollisionExit(const Collision&) override { Heard(*this, "leave"); }
};

static_assert(ContactCallbacksOf<Silent>() == 0);
static_assert(ContactCallbacksOf<HearsHits>() == kCollisionEnterCallback);
static_assert(ContactCallbacksOf<HearsHitsToo>() == kCollisionEnterCallback);
static_assert(ContactCallbacksOf<HearsPrivately>() == kCollisionEnterCallback);
static_assert(ContactCallbacksOf<HearsEntersAndExits>() ==
              (kTriggerEnterCallback | kTriggerExitCallback | kCollisionExitCallback));

class ContactPairsTest : public ::testing::Test {
 protected:
  void SetUp() override { gHeard = &heard; }
  void TearDown() override { gHeard = nullptr; }

  GameObject& Ground() {
    GameObject& g = engine->CreateObject("ground");
    g.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    g.AddComponent<BoxCollider>().SetSize(Vec3(100, 1, 100));
    return g;
  }
  GameObject& Ball(const std::string& name, Vec3 at) {
    GameObject& b = engine->CreateObject(name);
    b.GetTransform().SetPosition(at);
    b.AddComponent<SphereCollider>();
    b.AddComponent<Rigidbody>();
    return b;
  }
  void Run(int frames) { engine->RunFrames(frames, kStep); }

  std::vector<std::string> heard;
  std::unique_ptr<Engine> engine = CreateEngine();
};

}  // namespace

TEST_F(ContactPairsTest, AHitReachesEveryComponentWithTheCallbackHoweverItWasMade) {
  engine->GetRegistry().Add<HearsHitsToo>("HearsHitsToo");
  Ground();
  GameObject& made = engine->CreateTemplate("copied");
  made.AddComponent<SphereCollider>();
  made.AddComponent<Rigidbody>();
  made.AddComponent<HearsHitsToo>();
  engine->Instantiate(made, Vec3(3, 1, 0), IdentityQuat()).SetName("copied");  // components from the registry
  GameObject& ball = Ball("ball", Vec3(0, 1, 0));
  ball.AddComponent<Silent>();
  ball.AddComponent<HearsHits>();
  ball.AddComponent<HearsPrivately>();
  GameObject& child = engine->CreateObject("child", ball.GetTransform());
  child.AddComponent<HearsHits>();  // not a collider's object: hears nothing
  engine->DestroyImmediate(*ball.GetComponent<Silent>());  // the others still listen
  Run(100);
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"ball hit", "ball private hit", "copied hit"}));
}

TEST_F(ContactPairsTest, ABodyMovedWhileTouchingKeepsItsContactAndEndsItOnceWhenItLeaves) {
  GameObject& zone = engine->CreateObject("zone");
  auto& box = zone.AddComponent<BoxCollider>();
  box.SetSize(Vec3(10, 4, 10));
  box.SetTrigger(true);
  zone.AddComponent<HearsEntersAndExits>();
  GameObject& ball = Ball("ball", Vec3(0, 0, 0));
  ball.GetComponent<Rigidbody>()->SetUseGravity(false);
  Run(3);
  // A write to the transform takes the body out of the world and puts it back: the pair goes on.
  for (int i = 1; i <= 3; ++i) {
    ball.GetTransform().SetPosition(Vec3(0.5f * float(i), 0, 0));
    Run(2);
  }
  ball.GetTransform().SetPosition(Vec3(50, 0, 0));
  Run(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"zone enter ball", "zone exit ball"}));
}

TEST_F(ContactPairsTest, PairsThatEndTogetherEndInTheOrderTheyBegan) {
  GameObject& zone = engine->CreateObject("zone");
  auto& box = zone.AddComponent<BoxCollider>();
  box.SetSize(Vec3(20, 2, 20));
  box.SetTrigger(true);
  zone.AddComponent<HearsEntersAndExits>();
  // Made first, entering last: the later a ball is made, the lower it starts.
  std::vector<GameObject*> balls;
  for (int i = 0; i < 5; ++i)
    balls.push_back(&Ball("ball" + std::to_string(i), Vec3(float(i) * 2 - 4, 1.6f + 0.6f * float(4 - i), 0)));
  Run(40);
  // All leave in one step, taken out of the world in the order they were made.
  for (GameObject* b : balls) b->GetTransform().SetPosition(b->GetTransform().Position() + Vec3(0, 0, 50));
  Run(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"zone enter ball4", "zone enter ball3", "zone enter ball2", "zone enter ball1",
                                             "zone enter ball0", "zone exit ball4", "zone exit ball3", "zone exit ball2",
                                             "zone exit ball1", "zone exit ball0"}));
}

namespace {
// On its first enter, moves the other ball away and steps the world twice from inside the callback.
struct StepsFromItsCallback : Component {
  std::vector<GameObject*> away;
  void OnTriggerEnter(Collider& other) override {
    Heard(*this, ("enter " + other.GetGameObject().Name()).c_str());
    if (away.empty()) return;
    for (GameObject* o : std::exchange(away, {})) o->GetTransform().SetPosition(Vec3(0, 0, 50));
    PhysicsScene3D world = GetPhysics3D(GetEngine()).MainPhysicsScene();
    world.Simulate(kStep);
    world.Simulate(kStep);
  }
  void OnTriggerExit(Collider& other) override { Heard(*this, ("exit " + other.GetGameObject().Name()).c_str()); }
};
}  // namespace

TEST_F(ContactPairsTest, ACallbackThatStepsTheWorldLeavesTheRestOfTheStepsContactsAsTheyWere) {
  GameObject& zone = engine->CreateObject("zone");
  auto& box = zone.AddComponent<BoxCollider>();
  box.SetSize(Vec3(10, 4, 10));
  box.SetTrigger(true);
  auto& stepper = zone.AddComponent<StepsFromItsCallback>();
  GameObject& first = Ball("first", Vec3(-1, 0, 0));
  GameObject& second = Ball("second", Vec3(1, 0, 0));
  GameObject& third = Ball("third", Vec3(3, 0, 0));
  for (GameObject* b : {&first, &second, &third}) b->GetComponent<Rigidbody>()->SetUseGravity(false);
  stepper.away = {&second, &third};
  Run(1);
  // The nested steps end the other balls' contacts (as many events as the outer step has left to
  // hand over); the outer step still hands over its own enters of them afterwards, with both
  // colliders, as the old order of events had it.
  EXPECT_EQ(heard, (std::vector<std::string>{"zone enter first", "zone exit second", "zone exit third",
                                             "zone enter second", "zone enter third"}));
}

namespace {
// Hears the hits of its object; the first one may do something to the next listener or to the other side.
struct FirstListener : Behaviour {
  std::function<void(const Collision&)> onHit;
  void OnCollisionEnter(const Collision& c) override {
    Heard(*this, ("hit " + c.gameObject->Name()).c_str());
    if (auto hit = std::exchange(onHit, nullptr)) hit(c);
  }
};
struct NextListener : Behaviour {
  void OnCollisionEnter(const Collision& c) override { Heard(*this, ("next hit " + c.gameObject->Name()).c_str()); }
};
}  // namespace

TEST_F(ContactPairsTest, AListenerOrAColliderGoneInAnEarlierCallbackOfTheSameStepHearsNothingMore) {
  // Two balls land on the ground in the same step; the ground's first listener, told first of the
  // ball made first, may take away its next listener or the other side before their turn.
  struct Case {
    const char* name;
    std::function<void(Engine&, NextListener&, GameObject& b, const Collision&)> onFirstHit;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"nothing happens", nullptr,
       {"ground hit a", "ground next hit a", "ground hit b", "ground next hit b"}},
      {"next listener destroyed", [](Engine& e, NextListener& next, GameObject&, const Collision&) { e.DestroyImmediate(next); },
       {"ground hit a", "ground hit b"}},
      {"next listener disabled", [](Engine&, NextListener& next, GameObject&, const Collision&) { next.SetEnabled(false); },
       {"ground hit a", "ground hit b"}},
      {"other ball destroyed", [](Engine& e, NextListener&, GameObject& b, const Collision&) { e.DestroyImmediate(b); },
       {"ground hit a", "ground next hit a"}},
      {"this ball destroyed", [](Engine& e, NextListener&, GameObject&, const Collision& c) { e.DestroyImmediate(*c.gameObject); },
       {"ground hit a", "ground hit b", "ground next hit b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    engine = CreateEngine();
    GameObject& ground = Ground();
    auto& first = ground.AddComponent<FirstListener>();
    auto& next = ground.AddComponent<NextListener>();
    Ball("a", Vec3(-2, 0.6f, 0));
    GameObject& b = Ball("b", Vec3(2, 0.6f, 0));
    if (c.onFirstHit)
      first.onHit = [&, onFirstHit = c.onFirstHit](const Collision& hit) { onFirstHit(*engine, next, b, hit); };
    Run(20);
    EXPECT_EQ(heard, c.expected);
  }
}

namespace {
struct HearsBalls : Component {
  void OnCollisionEnter(const Collision& c) override {
    if (c.gameObject->Name() != "ground") Heard(*this, ("enter " + c.gameObject->Name()).c_str());
  }
  void OnCollisionExit(const Collision& c) override {
    if (c.gameObject->Name() != "ground") Heard(*this, ("exit " + c.gameObject->Name()).c_str());
  }
};
}  // namespace

TEST_F(ContactPairsTest, ABurstOfBallsMadeInsideOneAnotherGivesEachPairOneEnterAndOneExitOnBothSidesInOrder) {
  // As a cloner's burst: balls made almost in one place push one another apart. Each pair is told
  // first to the ball made first, then to the other, and ends once before it may begin again.
  Ground();
  const int count = 6;
  for (int i = 0; i < count; ++i) {
    GameObject& b = Ball("ball" + std::to_string(i), Vec3(0.05f * float(i), 0.5f, 0.03f * float(i % 3)));
    b.AddComponent<HearsBalls>();
  }
  Run(1);
  ASSERT_EQ(heard.size(), std::size_t(count * (count - 1)));
  for (std::size_t k = 0; k < heard.size(); k += 2) {
    // "ballI enter ballJ" then "ballJ enter ballI", with I made before J.
    const std::string self = heard[k].substr(0, heard[k].find(' ')), other = heard[k].substr(heard[k].rfind(' ') + 1);
    EXPECT_LT(self, other) << heard[k];
    EXPECT_EQ(heard[k + 1], other + " enter " + self);
  }
  Run(150);
  std::map<std::string, int> open;  // per ball and other: enters less exits
  for (const std::string& line : heard) {
    const std::string self = line.substr(0, line.find(' ')), other = line.substr(line.rfind(' ') + 1);
    int& n = open[self + "/" + other];
    n += line.find(" enter ") != std::string::npos ? 1 : -1;
    EXPECT_TRUE(n == 0 || n == 1) << line;
  }
}
