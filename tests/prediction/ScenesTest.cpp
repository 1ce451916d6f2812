// Private scenes, the run sequence and the physics-kind functions.
#include <vector>

#include "PredictionFixture.h"
#include "physics_prediction/PredictionErrors.h"

namespace prediction_test {
namespace {

using prediction::PredictionError;
using prediction::PredictionNotImplemented;

// A controller of its own, to reach the shared scene-creation code that the two built-in controllers
// use behind Validate.
class LoadableController final : public Scenes::Controller<engine::PhysicsScene3D> {
 public:
  // Keeps a reference to the engine, which must outlive the controller. The ID passed on here
  // names the controller in its error messages.
  explicit LoadableController(engine::Engine& engine) : Controller<engine::PhysicsScene3D>("Extra 3D"), _engine(engine) {}
  engine::LocalPhysicsMode LocalPhysicsMode() const override { return engine::LocalPhysicsMode::Physics3D; }
  // Going through LoadedPhysics gives the library's own error when there is no world to step,
  // which ExpectNotLoaded checks for.
  void Simulate(float step) override { LoadedPhysics().Simulate(step); }
  using Controller<engine::PhysicsScene3D>::Load;

 protected:
  engine::PhysicsScene3D GetPhysicsScene(engine::Scene& scene) override {
    return engine::GetPhysics3D(_engine).GetPhysicsScene(scene);
  }

 private:
  engine::Engine& _engine;
};

using ScenesTest = PredictionFixture;

// Runs 0, -3 and 40 steps with one object and one template recorded. Anchoring, launching and
// reporting happen in each run; samples come only from real steps.
TEST_F(ScenesTest, RunsOfZeroNegativeAndFortyStepsAnchorRecordAndReport) {
  PredictionObject& ball = MarkedBall(Vec3(0, 5, 0));
  auto objectTimeline = RecordObjects::Add(ball);
  GameObject& shot = engine->CreateTemplate("shot");
  shot.AddComponent<engine::SphereCollider>();
  shot.AddComponent<engine::Rigidbody>();
  int launches = 0;
  auto templateTimeline = Templates::Add(shot, [&](GameObject& o) {
    ++launches;
    o.GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(1, 0, 0));
  });
  std::vector<int> reported;
  int owner = 0;
  // OnSimulate is static and outlives this test, while the handler writes to a local vector. It
  // has to be removed under the same owner address before the test ends.
  PredictionSystem::OnSimulate.Add(&owner, [&](int n) { reported.push_back(n); });

  struct Case {
    int iterations;
    std::size_t samples;
  };
  for (Case c : {Case{0, 0}, Case{-3, 0}, Case{40, 40}}) {
    SCOPED_TRACE(c.iterations);
    // The clone is moved away first, so only anchoring can bring it to the original's place. That
    // place is at height 5 for the two runs without steps and 45 for the run of 40.
    ball.Clone()->SetPosition(Vec3(9, 9, 9));
    ball.GetTransform().SetPosition(Vec3(0, 5 + float(c.samples), 0));
    const int launchesBefore = launches;
    PredictionSystem::Simulate(c.iterations);
    // Subscribers get the number as it was passed, -3 included, and not the count of steps made.
    EXPECT_EQ(reported.back(), c.iterations);
    EXPECT_EQ(objectTimeline->Count(), c.samples);
    EXPECT_EQ(templateTimeline->Count(), c.samples);
    // The template is launched once per run even when no step follows, and its copy is inactive
    // again afterwards.
    EXPECT_EQ(launches, launchesBefore + 1);
    EXPECT_FALSE(Templates::Collection().front().second.Instance()->ActiveSelf());
    if (c.samples == 0) {
      // Anchored, never stepped.
      EXPECT_EQ(ball.Clone()->Position(), Vec3(0, 5, 0));
    } else {
      // The first sample is the state after one fixed step, not the anchored start.
      EXPECT_LT((*objectTimeline)[0].Position().y, 5 + float(c.samples));
      // A launch velocity of 1 over one step of 0.02 gives x = 0.02. A sample taken before the
      // step would give 0.
      EXPECT_NEAR((*templateTimeline)[0].Position().x, 0.02f, 1e-5f);
      EXPECT_EQ((*objectTimeline)[c.samples - 1].Position(), ball.Clone()->Position());
    }
  }
  EXPECT_EQ(reported, (std::vector<int>{0, -3, 40}));
  PredictionSystem::OnSimulate.Remove(&owner);
}

TEST_F(ScenesTest, ControllersCreateTheirScenesOnceAndRefuseASecondLoad) {
  EXPECT_EQ(Scenes::Physics2D().ID(), "Prediction 2D");
  EXPECT_EQ(Scenes::Physics3D().ID(), "Prediction 3D");
  EXPECT_EQ(&Scenes::Get(PredictionPhysicsMode::Physics3D), &Scenes::Physics3D());
  EXPECT_EQ(&Scenes::Get(PredictionPhysicsMode::Physics2D), &Scenes::Physics2D());
  // Asking for a controller does not create its scene; Validate does. A second Validate finds the
  // scene present and keeps it.
  EXPECT_FALSE(Scenes::Physics3D().IsLoaded());
  Scenes::Physics3D().Validate();
  engine::Scene* scene = Scenes::Physics3D().Scene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->Name(), "Prediction 3D");
  EXPECT_EQ(scene->PhysicsMode(), engine::LocalPhysicsMode::Physics3D);
  EXPECT_TRUE(Scenes::Physics3D().Physics() == engine::GetPhysics3D(*engine).GetPhysicsScene(*scene));
  Scenes::Physics3D().Validate();
  EXPECT_EQ(Scenes::Physics3D().Scene(), scene);

  LoadableController extra(*engine);
  // Unlike Validate, Load does not accept a scene that is already there: the second call throws,
  // with the controller's ID in the message.
  extra.Load();
  try {
    extra.Load();
    FAIL() << "a second load succeeded";
  } catch (const PredictionError& e) {
    EXPECT_STREQ(e.what(), "Extra 3D Already Loaded");
  }
  // The three are the main scene, "Prediction 3D" and "Extra 3D". The 2D controller was never
  // validated and so has no scene, and the refused load added none.
  EXPECT_EQ(engine->GetScenes().LoadedScenes().size(), 3u);
}

// Stepping a controller whose world is not there is the library's error, not the engine's.
void ExpectNotLoaded(Scenes::Controller<>& controller) {
  try {
    // Only PredictionError is caught. An error of another type passes through and fails the
    // calling test, so the engine's own error would not be accepted here.
    controller.Simulate(0.02f);
    ADD_FAILURE() << controller.ID() << ": stepped without a scene";
  } catch (const PredictionError& e) {
    EXPECT_STREQ(e.what(), ("cannot step the physics world of '" + controller.ID() + "': the scene is not loaded").c_str());
  }
}

TEST_F(ScenesTest, AControllerStepsItsWorldOnlyWhileItsSceneIsThere) {
  // Get returns the common Controller base, while the 2D and 3D worlds are reached through the
  // specific controllers. These two lambdas choose between them by kind.
  auto steps = [](PredictionPhysicsMode mode) {
    return mode == PredictionPhysicsMode::Physics3D ? Scenes::Physics3D().Physics().StepCount()
                                                    : Scenes::Physics2D().Physics().StepCount();
  };
  auto valid = [](PredictionPhysicsMode mode) {
    return mode == PredictionPhysicsMode::Physics3D ? Scenes::Physics3D().Physics().IsValid()
                                                    : Scenes::Physics2D().Physics().IsValid();
  };
  for (PredictionPhysicsMode mode : {PredictionPhysicsMode::Physics3D, PredictionPhysicsMode::Physics2D}) {
    SCOPED_TRACE(int(mode));
    Scenes::Controller<>& controller = Scenes::Get(mode);
    ASSERT_FALSE(controller.IsLoaded());
    EXPECT_FALSE(valid(mode));
    ExpectNotLoaded(controller);

    controller.Validate();
    ASSERT_TRUE(valid(mode));
    controller.Simulate(0.02f);
    EXPECT_EQ(steps(mode), 1);

    // Unloading through the engine, not through the controller, shows that the controller follows
    // scene changes made elsewhere.
    engine->GetScenes().UnloadScene(*controller.Scene());
    EXPECT_FALSE(valid(mode)) << "the engine's handle reads empty with its world gone";
    ExpectNotLoaded(controller);
    PredictionSystem::Simulate(2);  // a run skips the unloaded world
  }

  // A controller that never hears of its scene going still reads the handle as empty, and says so.
  LoadableController extra(*engine);
  extra.Load();
  engine->GetScenes().UnloadScene(*extra.Scene());
  // IsLoaded still says true here although the world is gone, so the refusal to step has to come
  // from the validity of the physics handle.
  ASSERT_TRUE(extra.IsLoaded());
  EXPECT_FALSE(extra.Physics().IsValid());
  ExpectNotLoaded(extra);
}

TEST_F(ScenesTest, UnknownKindsAreNotImplemented) {
  // The value 2 is neither kind. Each function that chooses by kind must throw for it rather than
  // take one kind as a default.
  const auto unknown = static_cast<PredictionPhysicsMode>(2);
  EXPECT_THROW(Scenes::Get(unknown), PredictionNotImplemented);
  EXPECT_THROW(PredictionSystem::ConvertPhysicsMode(unknown), PredictionNotImplemented);
  EXPECT_EQ(PredictionSystem::ConvertPhysicsMode(PredictionPhysicsMode::Physics2D), engine::LocalPhysicsMode::Physics2D);
  EXPECT_EQ(PredictionSystem::ConvertPhysicsMode(PredictionPhysicsMode::Physics3D), engine::LocalPhysicsMode::Physics3D);
  EXPECT_THROW(Clone::Retrieve(Inactive("x"), unknown), PredictionNotImplemented);
  EXPECT_STREQ(PredictionNotImplemented().what(), "");
}

TEST_F(ScenesTest, UnloadingEitherPrivateSceneClearsBothRegistriesAndScenesComeBackOnDemand) {
  // Whichever private scene goes, the registries for both kinds are emptied. Each pass therefore
  // sets up a marked object of both kinds, an object recording and a template recording.
  for (PredictionPhysicsMode unloaded : {PredictionPhysicsMode::Physics3D, PredictionPhysicsMode::Physics2D}) {
    SCOPED_TRACE(int(unloaded));
    PredictionObject& ball = MarkedBall(Vec3(0, 1, 0));
    MarkedCircle(Vec2(0, 1));
    auto timeline = RecordObjects::Add(ball);
    GameObject& shot = engine->CreateTemplate("shot");
    // This template has no colliders, so its copy goes to the 3D scene. In the pass that unloads
    // the 2D scene, that scene's end cannot take the copy along, so it has to be destroyed
    // separately.
    Templates::Add(shot, [](GameObject&) {});
    ASSERT_EQ(Objects::Collection().size(), 2u);

    // Another scene going changes nothing.
    engine->GetScenes().UnloadScene(engine->GetScenes().CreateScene("other"));
    EXPECT_EQ(Objects::Collection().size(), 2u);
    EXPECT_TRUE(Scenes::Physics3D().IsLoaded());

    PredictionSystem::Simulate(3);
    engine::Ref<GameObject> instance(Templates::Collection().front().second.Instance());
    engine::Scene* before = Scenes::Get(unloaded).Scene();
    // The pointer must not be used after this line, since its scene is gone. The checks that
    // follow ask the controller again instead.
    engine->GetScenes().UnloadScene(*before);
    EXPECT_FALSE(Scenes::Get(unloaded).IsLoaded());
    EXPECT_TRUE(Objects::Collection().empty());
    EXPECT_TRUE(RecordObjects::Collection().empty());
    EXPECT_TRUE(Templates::Collection().empty());
    // The recording's last samples stay with whoever holds the timeline; runs no longer touch it.
    EXPECT_EQ(timeline->Count(), 3u);
    PredictionSystem::Simulate(5);
    EXPECT_EQ(timeline->Count(), 3u);
    Frame();
    EXPECT_FALSE(instance) << "template copies are destroyed";
    if (unloaded == PredictionPhysicsMode::Physics2D) {
      // One root is the ball's clone. The template copy was in this scene too and has been
      // destroyed by the frame above.
      EXPECT_EQ(Scenes::Physics3D().Scene()->Roots().size(), 1u) << "the 3D clone stays, unpaired";
    }

    // The next clone of that kind makes a fresh scene of the same name.
    PredictionObject& again = unloaded == PredictionPhysicsMode::Physics3D ? MarkedBall(Vec3(0)) : MarkedCircle(Vec2(0));
    EXPECT_TRUE(Scenes::Get(unloaded).IsLoaded());
    EXPECT_EQ(again.Clone()->GetGameObject().GetScene(), Scenes::Get(unloaded).Scene());
    EXPECT_EQ(Scenes::Get(unloaded).Scene()->Name(), unloaded == PredictionPhysicsMode::Physics3D ? "Prediction 3D" : "Prediction 2D");
    // Only the new object counts. The earlier originals still exist but do not register themselves
    // again.
    EXPECT_EQ(Objects::Collection().size(), 1u);
    // Unloads what is left so that the next pass starts with empty registries and no private
    // scenes. A controller without a scene gives null, hence the check.
    for (auto& scene : {Scenes::Physics2D().Scene(), Scenes::Physics3D().Scene()}) {
      if (scene) engine->GetScenes().UnloadScene(*scene);
    }
  }
}

// Records, from a 2D clone's first contact, how far each private world has stepped.
struct StepProbe : engine::Component {
  long steps2D = -1, steps3D = -1;
  void OnCollisionEnter2D(const engine::Collision2D&) override {
    // A value below zero means no contact has been seen yet. Later contacts are ignored, so the
    // counts stay those of the first one.
    if (steps2D >= 0) return;
    steps2D = Scenes::Physics2D().Physics().StepCount();
    steps3D = Scenes::Physics3D().Physics().StepCount();
  }
};

TEST_F(ScenesTest, EachStepAdvancesThe2DWorldFirstThenThe3DWorldBySameFixedStep) {
  engine->GetTime().SetFixedDeltaTime(0.05f);
  PredictionObject& ball = MarkedBall(Vec3(0, 10, 0));
  // The ground is centred at -0.5 with height 1, so its top is at 0. The circle starts close
  // enough to touch it during the very first step, which the single-step run below relies on.
  PredictionObject& circle = MarkedCircle(Vec2(0, 0.5f));
  GameObject& ground = Inactive("ground", Vec3(0, -0.5f, 0));
  ground.AddComponent<engine::BoxCollider2D>().SetSize(Vec2(10, 1));
  Mark(ground, PredictionPhysicsMode::Physics2D);
  // Added to the finished clone, not to the original, so stripping cannot remove it and the
  // component needs no registration.
  StepProbe& probe = circle.Clone()->GetGameObject().AddComponent<StepProbe>();

  PredictionSystem::Simulate(1);
  // The contact is reported during the first 2D step, when the 2D count is already 1 and the 3D
  // count still 0. Stepping the 3D world first would give 1 for both.
  EXPECT_EQ(probe.steps2D, 1);
  EXPECT_EQ(probe.steps3D, 0);
  // One step of 0.05 under -9.81 gives a velocity of about -0.49, so the 3D world uses the
  // engine's fixed step as well.
  EXPECT_NEAR(ball.Clone()->Rigidbody()->Velocity().y, -9.81f * 0.05f, 1e-4f);
  PredictionSystem::Simulate(40);
  // The counts go on across runs: 1 from the first and 40 from the second make 41 in each private
  // world.
  EXPECT_EQ(Scenes::Physics2D().Physics().StepCount(), 41);
  EXPECT_EQ(Scenes::Physics3D().Physics().StepCount(), 41);
  EXPECT_EQ(engine::GetPhysics3D(*engine).MainPhysicsScene().StepCount(), 0) << "runs never step the main world";
}

// A 3D collider anywhere in the tree decides for 3D; otherwise a 2D collider decides for 2D, even
// on an inactive child. Without colliders the passed kind is returned, or 3D if none is passed.
TEST_F(ScenesTest, PhysicsKindComesFromTheCollidersOfTheWholeTree) {
  GameObject& both = Inactive("both");
  both.AddComponent<engine::CircleCollider2D>();
  engine->CreateObject("child", both.GetTransform()).AddComponent<engine::SphereCollider>();
  GameObject& only2D = Inactive("only2D");
  GameObject& hidden = engine->CreateObject("hidden", only2D.GetTransform());
  hidden.SetActive(false);
  hidden.AddComponent<engine::BoxCollider2D>();
  GameObject& none = Inactive("none");
  engine->CreateObject("child", none.GetTransform());

  // The 2D argument is only a fallback, so it does not outweigh the sphere on the child.
  EXPECT_EQ(PredictionSystem::CheckPhysicsMode(both, PredictionPhysicsMode::Physics2D), PredictionPhysicsMode::Physics3D);
  EXPECT_EQ(PredictionSystem::CheckPhysicsMode(only2D), PredictionPhysicsMode::Physics2D);
  EXPECT_EQ(PredictionSystem::CheckPhysicsMode(none), PredictionPhysicsMode::Physics3D);
  EXPECT_EQ(PredictionSystem::CheckPhysicsMode(none, PredictionPhysicsMode::Physics2D), PredictionPhysicsMode::Physics2D);

  PredictionObject& marked = none.AddComponent<PredictionObject>();
  marked.mode = PredictionPhysicsMode::Physics2D;
  // The object is still inactive, so no clone is made here. Reset works the kind out again with
  // the current one as fallback: 2D stays until the sphere is added, then it turns to 3D.
  marked.Reset();
  EXPECT_EQ(marked.mode, PredictionPhysicsMode::Physics2D) << "no colliders: the kind stays";
  none.AddComponent<engine::SphereCollider>();
  marked.Reset();
  EXPECT_EQ(marked.mode, PredictionPhysicsMode::Physics3D);
}

}  // namespace
}  // namespace prediction_test
