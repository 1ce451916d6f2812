// Object and template recordings, and the coordinates they are made of.
#include <vector>

#include "PredictionFixture.h"
#include "physics_prediction/PredictionErrors.h"

namespace prediction_test {
namespace {

using prediction::PredictionCoordinate;

using RecordTest = PredictionFixture;

// The message is compared word for word, which is why the error is caught by hand. FAIL() leaves
// the test at once if nothing is thrown.
TEST_F(RecordTest, ObjectRecordingsTakeOriginalsOnlyAndFollowTheirClones) {
  PredictionObject& ball = MarkedBall(Vec3(0, 3, 0));
  try {
    RecordObjects::Add(*ball.Clone());
    FAIL();
  } catch (const prediction::PredictionInvalidArgument& e) {
    EXPECT_STREQ(e.what(), "Cannot Record A Clone, Please Pass in the Original Object");
  }
  // The refused clone must not leave a half-made entry in the collection.
  EXPECT_TRUE(RecordObjects::Collection().empty());
  auto timeline = RecordObjects::Add(ball);
  EXPECT_EQ(timeline->Count(), 0u);
  PredictionSystem::Simulate(40);
  ASSERT_EQ(timeline->Count(), 40u);
  // Sample 39 is taken after the 40th step, so it matches the pose in which the run leaves the
  // clone.
  EXPECT_EQ((*timeline)[39].Position(), ball.Clone()->Position());
  EXPECT_EQ(ball.Position(), Vec3(0, 3, 0)) << "the original is not moved by a run";
  const std::size_t capacity = timeline->Capacity();
  PredictionSystem::Simulate(40);
  EXPECT_EQ(timeline->Capacity(), capacity) << "an equal run reuses the storage";
  // A timeline holds the latest run alone: a run of no steps clears it instead of keeping the
  // previous 40 samples.
  PredictionSystem::Simulate(0);
  EXPECT_EQ(timeline->Count(), 0u);

  // The timeline itself is the key for removal. Removing it twice, or passing null, is answered
  // with false and not with an error.
  EXPECT_TRUE(RecordObjects::Remove(timeline));
  EXPECT_FALSE(RecordObjects::Remove(timeline));
  EXPECT_FALSE(RecordObjects::Remove(nullptr));
}

TEST_F(RecordTest, ATemplateRecordingSamplesTheLaunchedCopyAfterEveryStepButNotItsStart) {
  // The expected positions below are worked out from this step length, so it is set here and not
  // left to the default.
  engine->GetTime().SetFixedDeltaTime(0.02f);
  GameObject& shot = engine->CreateTemplate("shot");
  // The template's pose differs from the launch position (5, 0, 0) set below, so the test can tell
  // the reset to the template from what the launch function does.
  shot.GetTransform().SetPosition(Vec3(-7, 1, 0));
  shot.AddComponent<engine::SphereCollider>();
  // Without drag the launch speed of 1 stays constant, which the sample positions rely on.
  shot.AddComponent<engine::Rigidbody>().drag = 0;
  // Both variables start with values that fail the checks, so the test cannot pass unless the
  // launch function has run.
  bool activeDuringLaunch = false;
  Vec3 velocityAtLaunch(-1);
  auto timeline = Templates::Add(shot, [&](GameObject& instance) {
    activeDuringLaunch = instance.ActiveSelf();
    engine::Rigidbody& body = *instance.GetComponent<engine::Rigidbody>();
    velocityAtLaunch = body.Velocity();
    EXPECT_EQ(instance.GetTransform().Position(), Vec3(-7, 1, 0)) << "put at the template's pose first";
    instance.GetTransform().SetPosition(Vec3(5, 0, 0));
    body.SetVelocity(Vec3(1, 0, 0));
  });
  const auto& entry = Templates::Collection().front().second;
  GameObject& instance = *entry.Instance();
  EXPECT_EQ(instance.GetScene(), Scenes::Physics3D().Scene());
  EXPECT_EQ(instance.Name(), "shot");
  EXPECT_EQ(entry.Template(), &shot);
  EXPECT_NE(entry.Body(), nullptr);
  EXPECT_FALSE(instance.ActiveSelf()) << "inactive until a run";
  // This changes the gravity of the prediction world, where the copy lives. With none, y stays
  // exactly 0 and x alone changes.
  Scenes::Physics3D().Physics().SetGravity(Vec3(0));

  // The second run proves the reset: the first leaves the copy near x = 5.06 with speed 1, yet the
  // next launch must again find it at (-7, 1, 0) and at rest.
  for (int run = 0; run < 2; ++run) {
    PredictionSystem::Simulate(3);
    EXPECT_TRUE(activeDuringLaunch);
    EXPECT_EQ(velocityAtLaunch, Vec3(0)) << "the copy is at rest when launched";
    EXPECT_FALSE(instance.ActiveSelf());
    ASSERT_EQ(timeline->Count(), 3u);
    for (int i = 0; i < 3; ++i) {
      // At speed 1 and 0.02 s a step the samples are 5.02, 5.04 and 5.06. The launch position 5 is
      // not among them.
      EXPECT_NEAR((*timeline)[std::size_t(i)].Position().x, 5 + 0.02f * float(i + 1), 1e-5f);
      EXPECT_EQ((*timeline)[std::size_t(i)].Position().y, 0);
    }
  }
}

TEST_F(RecordTest, BothRecordersKeepRotationsAndEveryRunStartsTheCopyTurnedAsTheTemplate) {
  PredictionObject& spinning = MarkedBall(Vec3(10, 0, 0), "spinning");
  // The two bodies turn about different axes, y here and z for the template's copy, and the
  // template is tilted 30 degrees about x as well, so a lost or mixed-up rotation shows.
  spinning.Rigidbody()->SetAngularVelocity(Vec3(0, 3, 0));
  auto objectTimeline = RecordObjects::Add(spinning);
  GameObject& shot = engine->CreateTemplate("shot");
  shot.GetTransform().SetRotation(engine::AngleAxis(30, Vec3(1, 0, 0)));
  shot.AddComponent<engine::SphereCollider>();
  shot.AddComponent<engine::Rigidbody>();
  auto templateTimeline = Templates::Add(
      shot, [](GameObject& instance) { instance.GetComponent<engine::Rigidbody>()->SetAngularVelocity(Vec3(0, 0, 4)); });
  const GameObject& instance = *Templates::Collection().front().second.Instance();

  std::vector<Quat> firstRun;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    PredictionSystem::Simulate(5);
    ASSERT_EQ(objectTimeline->Count(), 5u);
    ASSERT_EQ(templateTimeline->Count(), 5u);
    EXPECT_EQ((*objectTimeline)[4].Rotation(), spinning.Clone()->Rotation());
    // Samples 0 and 4 are four steps apart. At 0.02 s a step, 3 radians a second make 0.24
    // radians, about 14 degrees before any damping, so 5 leaves room.
    EXPECT_GT(engine::Angle((*objectTimeline)[4].Rotation(), (*objectTimeline)[0].Rotation()), 5.0f);
    // The copy is inactive again by now but keeps the pose of its last step.
    EXPECT_EQ((*templateTimeline)[4].Rotation(), instance.GetTransform().Rotation());
    EXPECT_GT(engine::Angle((*templateTimeline)[4].Rotation(), (*templateTimeline)[0].Rotation()), 5.0f);
    // The first run stores its rotations and the second is held against them sample by sample. A
    // copy that started from where the last run ended would be off from the first sample on.
    for (std::size_t i = 0; i < 5; ++i)
      if (run == 0) firstRun.push_back((*templateTimeline)[i].Rotation());
      else EXPECT_LT(engine::Angle((*templateTimeline)[i].Rotation(), firstRun[i]), 1e-2f) << "sample " << i;
  }
}

TEST_F(RecordTest, TemplateRecordingsPickTheirKindAndRemoveTheirCopies) {
  GameObject& flat = engine->CreateTemplate("flat");
  flat.AddComponent<engine::CircleCollider2D>();
  flat.AddComponent<engine::Rigidbody2D>();
  GameObject& bare = engine->CreateTemplate("bare");
  // With no mode given, the parts decide: the circle collider and 2D body lead to 2D, while the
  // bare template, which has neither, falls back to 3D.
  auto flatTimeline = Templates::Add(flat, [](GameObject&) {});
  auto bareTimeline = Templates::Add(bare, [](GameObject&) {});
  // A Ref reads empty once its object is destroyed, so it can be tested after the removal, when a
  // plain pointer would dangle.
  engine::Ref<GameObject> flatCopy(Templates::Collection()[0].second.Instance());
  EXPECT_EQ(flatCopy->GetScene()->Name(), "Prediction 2D");
  EXPECT_NE(Templates::Collection()[0].second.Body2D(), nullptr);
  EXPECT_EQ(Templates::Collection()[1].second.Instance()->GetScene()->Name(), "Prediction 3D");

  // A mode outside the enum's values is refused before anything is stored, so the collection still
  // holds two entries.
  EXPECT_THROW(Templates::Add(flat, static_cast<PredictionPhysicsMode>(3), [](GameObject&) {}),
               prediction::PredictionNotImplemented);
  EXPECT_EQ(Templates::Collection().size(), 2u);

  // Removal takes the entry out at once, but the copy lives until the frame ends, hence the
  // Frame() between the two checks of the Ref.
  EXPECT_TRUE(Templates::Remove(flatTimeline));
  EXPECT_TRUE(flatCopy) << "destroyed at the end of the frame";
  Frame();
  EXPECT_FALSE(flatCopy);
  EXPECT_FALSE(Templates::Remove(flatTimeline));
  EXPECT_FALSE(Templates::Remove(nullptr));
  EXPECT_EQ(Templates::Collection().size(), 1u);
}

// The parent's turn and offset pull the two spaces apart: local (0, 0, 1), turned 90 degrees about
// y and moved by 10 along x, is about (11, 0, 0) in the world.
TEST_F(RecordTest, CoordinatesComeFromWorldOrLocalSpace) {
  GameObject& parent = engine->CreateObject("parent");
  parent.GetTransform().SetPosition(Vec3(10, 0, 0));
  parent.GetTransform().SetRotation(engine::AngleAxis(90, Vec3(0, 1, 0)));
  GameObject& child = engine->CreateObject("child", parent.GetTransform());
  child.GetTransform().SetLocalPosition(Vec3(0, 0, 1));
  const engine::Transform& t = child.GetTransform();

  PredictionCoordinate world = PredictionCoordinate::From(t);
  EXPECT_EQ(world.Position(), t.Position());
  EXPECT_EQ(world.Rotation(), t.Rotation());
  EXPECT_EQ(PredictionCoordinate::From(t, engine::Space::World).Position(), t.Position());
  PredictionCoordinate local = PredictionCoordinate::From(t, engine::Space::Self);
  EXPECT_EQ(local.Position(), Vec3(0, 0, 1));
  EXPECT_EQ(local.Rotation(), t.LocalRotation());
  EXPECT_NE(world.Position(), local.Position());
  // The cast makes a value that is neither World nor Self, which must raise an error rather than
  // fall back to one of them.
  EXPECT_THROW(PredictionCoordinate::From(t, static_cast<engine::Space>(2)), prediction::PredictionNotImplemented);
}

}  // namespace
}  // namespace prediction_test
