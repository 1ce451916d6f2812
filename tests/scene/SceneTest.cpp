// Scenes: the build list, load by index, created scenes, moving objects, unload notifications.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"

using namespace engine;

namespace {
// Loads, creates and unloads scenes and checks which is active, what was built and what was
// destroyed. The fixture registers three build functions that log their name and create one root
// with a Marker, whose OnDestroy raises a shared counter. Loads requested through LoadScene take
// effect only when the engine is stepped, so the tests alternate requests and steps.
int gDestroyed = 0;
class Marker : public Behaviour {
 public:
  void OnDestroy() override { ++gDestroyed; }
};

struct SceneTest : ::testing::Test {
  Engine engine;
  std::vector<std::string> built;
  void SetUp() override {
    // The counter is shared by the whole process and would otherwise carry over markers destroyed
    // in earlier tests.
    gDestroyed = 0;
    std::vector<BuildEntry> list;
    for (std::string name : {"boot", "level1", "level2"})
      list.push_back({name, "", [this, name](Engine& e, Scene& s) {
                        built.push_back(name);
                        e.CreateObject(name + "-root", &s).AddComponent<Marker>();
                      }});
    engine.GetScenes().SetBuildList(std::move(list));
  }
};
}  // namespace

TEST_F(SceneTest, StartLoadsIndexZeroAndLoadsAreDeferredToTheEndOfTheFrame) {
  // No load was requested; the first step brings in index 0 by itself.
  engine.Step(0.02f);
  EXPECT_EQ(built, (std::vector<std::string>{"boot"}));
  EXPECT_EQ(engine.GetScenes().ActiveScene().BuildIndex(), 0);
  engine.GetScenes().LoadScene(2);
  EXPECT_EQ(engine.GetScenes().ActiveScene().BuildIndex(), 0) << "not before the end of the frame";
  engine.Step(0.02f);
  EXPECT_EQ(engine.GetScenes().ActiveScene().BuildIndex(), 2);
  EXPECT_EQ(engine.GetScenes().SceneCountInBuildSettings(), 3);
  // Valid indices are 0 to 2. A bad one is refused in the call itself, not at the end of the
  // frame.
  EXPECT_THROW(engine.GetScenes().LoadScene(3), std::out_of_range);
}

TEST_F(SceneTest, LoadReplacesEveryLoadedSceneAndNotifiesEachAfterItsObjectsAreGone) {
  engine.Step(0.02f);
  Scene& side = engine.GetScenes().CreateScene("Side", LocalPhysicsMode::Physics3D);
  engine.CreateObject("side-object", &side).AddComponent<Marker>();
  std::vector<std::string> unloaded;
  std::vector<int> destroyedAtNotice;
  int listener = engine.GetScenes().AddSceneUnloadedListener([&](Scene& s) {
    unloaded.push_back(s.Name());
    destroyedAtNotice.push_back(gDestroyed);
  });
  engine.GetScenes().LoadScene(1);
  engine.Step(0.02f);
  // The listener refers to locals of this test, while the fixture's engine outlives them, so it is
  // removed before they go.
  engine.GetScenes().RemoveSceneUnloadedListener(listener);
  // Sorting makes the check independent of unload order; capital S sorts before lower-case b.
  std::sort(unloaded.begin(), unloaded.end());
  EXPECT_EQ(unloaded, (std::vector<std::string>{"Side", "boot"}));
  EXPECT_EQ(engine.GetScenes().LoadedScenes().size(), 1u);
  EXPECT_EQ(engine.GetScenes().ActiveScene().Name(), "level1");
  // One marker from boot and one from Side; the marker in level1 is alive and belongs to the one
  // object left.
  EXPECT_EQ(gDestroyed, 2);
  EXPECT_EQ(engine.ObjectCount(), 1u);
}

TEST_F(SceneTest, MovingARootObjectChangesItsSceneAndCreatedScenesAreFound) {
  engine.Step(0.02f);
  Scene& side = engine.GetScenes().CreateScene("Side");
  EXPECT_EQ(side.BuildIndex(), -1);
  EXPECT_THROW(engine.GetScenes().CreateScene("Side"), std::logic_error);
  auto& o = engine.CreateObject("mover");
  auto& child = engine.CreateObject("child", o.GetTransform());
  engine.GetScenes().MoveGameObjectToScene(o, side);
  EXPECT_EQ(o.GetScene(), &side);
  EXPECT_EQ(child.GetScene(), &side);
  // A child follows its root into another scene but cannot be moved alone, even to the scene it is
  // already in.
  EXPECT_THROW(engine.GetScenes().MoveGameObjectToScene(child, side), std::logic_error);
  EXPECT_EQ(engine.GetScenes().FindScene("Side"), &side);
}

TEST_F(SceneTest, StartupHooksRunOnceBeforeTheFirstSceneLoads) {
  std::vector<std::string> order;
  engine.AddStartupHook([&](Engine&) { order.push_back("hook:" + std::to_string(built.size())); });
  engine.Step(0.02f);
  engine.GetScenes().LoadScene(1);
  engine.Step(0.02f);
  // The 0 is the number of scenes built when the hook ran, and the single entry shows that the
  // second load did not run it again.
  EXPECT_EQ(order, (std::vector<std::string>{"hook:0"}));
}

TEST(SceneActiveTest, ACreatedSceneDoesNotBecomeTheActiveScene) {
  Engine engine;
  Scene& side = engine.GetScenes().CreateScene("Prediction 3D", LocalPhysicsMode::Physics3D);
  // Without a scene argument the object must not land in the scene created last.
  GameObject& o = engine.CreateObject("o");
  EXPECT_NE(o.GetScene(), &side);
  EXPECT_EQ(engine.GetScenes().ActiveScene().Name(), "Untitled");
}
