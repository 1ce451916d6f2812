// The sample shooters: aiming, predicting while the button is held, firing on release, reloading.
#include <string>
#include <string_view>
#include <vector>

#include "PredictionFixture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "physics_prediction/ProjectileShooter2D.h"
#include "physics_prediction/ProjectileShooter3D.h"
#include "physics_prediction/ReloadSceneOnKey.h"
#include "physics_prediction/TrajectoryPredictionDrawer.h"

namespace prediction_test {
namespace {

using engine::InputEvent;
using prediction::ProjectileShooter2D;
using prediction::ProjectileShooter3D;
using prediction::TrajectoryPredictionDrawer;

// Plays scripted pointer and key events to the shooters through real engine frames and compares
// what they drew, recorded and fired with hand-worked frame numbers. The fixture builds the
// camera, the wall and the scripted input; a typical test then makes a shooter with MakeShooter,
// queues events by frame number with At or Key, and steps with FramesTo. An event has to be queued
// before its frame is stepped. Templates, Objects, Scenes and PredictionSystem are reached through
// static members, so a test that listens to OnSimulate removes its listener before its locals go
// away.
constexpr float kFrame = 1.0f / 60.0f;
// The middle of a 1080 x 1920 screen. From the camera at z = -10 the ray through it runs straight
// along +Z, through the origin and on to the wall.
const Vec2 kCentre(540, 960);

class ShooterTest : public PredictionFixture {
 protected:
  ShooterTest() {
    GameObject& camera = engine->CreateObject("camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition(Vec3(0, 0, -10));
    camera.AddComponent<engine::Camera>();
    // A wall ahead for the pointer's ray; above it is open sky.
    GameObject& wall = engine->CreateObject("wall");
    wall.GetTransform().SetPosition(Vec3(0, 0, 20));
    // The box spans y -2 to 2 and its near face is at z = 19.5, 29.5 units from the camera. With a
    // 60 degree view, a pointer at screen y 1900 gives a ray that rises about 0.565 per unit, so
    // it is near y 16.7 by then and misses.
    wall.AddComponent<engine::BoxCollider>().SetSize(Vec3(40, 4, 1));
    // The engine takes ownership; the raw pointer kept in input is for queueing events later. The
    // member's nullptr initialiser runs before this constructor body, so it does not undo the
    // assignment.
    engine->SetInputSource(std::unique_ptr<engine::InputSource>(input = new engine::ScriptedInput()));
  }

  // Makes a new template on each call. The name matters: the build check test expects it in the
  // reported message.
  GameObject& Projectile3D() {
    GameObject& p = engine->CreateTemplate("Projectile");
    p.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
    p.AddComponent<engine::Rigidbody>();
    return p;
  }
  // The rotation is set before the component is added, so the shooter never exists with another
  // pose. The projectile and the line can only be filled in afterwards, so they must be in place
  // before the next frame is stepped.
  template <class Shooter>
  Shooter& MakeShooter(GameObject& projectile, engine::Quat rotation = engine::IdentityQuat()) {
    GameObject& o = engine->CreateObject("shooter");
    o.GetTransform().SetRotation(rotation);
    Shooter& s = o.template AddComponent<Shooter>();
    s.projectile = &projectile;
    s.prediction.line = &o.AddComponent<engine::LineRenderer>();
    return s;
  }
  // Only queues the event; nothing happens until FramesTo steps that frame. Leaving out the
  // position puts the pointer on the wall, straight ahead.
  void At(long frame, InputEvent::Kind kind, Vec2 where = kCentre) {
    InputEvent e;
    e.kind = kind;
    e.position = where;
    input->AddAtFrame(frame, e);
  }
  // Queues the key going down and no matching key up.
  void Key(long frame, engine::KeyCode key) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyDown;
    e.key = key;
    input->AddAtFrame(frame, e);
  }
  // The argument is an absolute frame number, not a count: FramesTo(11) after FramesTo(2) runs
  // nine frames. On return the events of that frame have been handled, and a frame already reached
  // means no step at all.
  void FramesTo(long frame) {
    while (engine->GetTime().FrameCount() < frame) engine->Step(kFrame);
  }
  // Counts the container's present children, so a projectile that was destroyed no longer counts.
  // Without a container the answer is 0, the same as for an empty one.
  std::size_t Fired() const {
    GameObject* container = nullptr;
    for (GameObject* root : engine->AllRoots())
      if (root->Name() == "Projectiles Container") container = root;
    return container ? std::size_t(container->GetTransform().ChildCount()) : 0;
  }

  // Owned by the engine, which received it in the constructor.
  engine::ScriptedInput* input = nullptr;
};

TEST_F(ShooterTest, HoldingPredictsEveryThirtiethOfASecondAndReleasingFiresOnce) {
  ProjectileShooter3D& shooter = MakeShooter<ProjectileShooter3D>(Projectile3D());
  GameObject& marked = Inactive("marked", Vec3(3, 0, 5));
  marked.AddComponent<engine::SphereCollider>();
  marked.AddComponent<engine::Rigidbody>();
  engine::LineRenderer& drawn = marked.AddComponent<engine::LineRenderer>();
  marked.AddComponent<TrajectoryPredictionDrawer>().line = &drawn;
  // Activated last, so the drawer already has its line when it wakes.
  marked.SetActive(true);
  std::vector<std::pair<long, int>> runs;
  // Only the address is used, as the key under which the listener is added and later removed.
  int owner = 0;
  PredictionSystem::OnSimulate.Add(&owner, [&](int n) { runs.emplace_back(engine->GetTime().FrameCount(), n); });

  At(2, InputEvent::Kind::Press);
  // Thirty runs a second on 60 frames a second means one run every second frame. Release on frame
  // 12 comes after the run on 11 and before the one that would fall on 13, which leaves five runs.
  At(12, InputEvent::Kind::Release);
  FramesTo(2);
  EXPECT_EQ(shooter.InstanceContainer()->GetGameObject().Name(), "Projectiles Container");
  ASSERT_NE(shooter.Timeline(), nullptr) << "the press made a template recording";
  EXPECT_EQ(Templates::Collection().size(), 1u);
  FramesTo(11);
  // The routine started on frame 1 (t = 1/60): runs at t = 3/60, 5/60, ... while the button is held.
  EXPECT_EQ(runs, (std::vector<std::pair<long, int>>{{3, 40}, {5, 40}, {7, 40}, {9, 40}, {11, 40}}));
  EXPECT_EQ(shooter.prediction.line->PositionCount(), 40);
  // Index 39 is the last of the 40 points. The comparison is exact because the line shows the
  // recorded positions themselves, not a separate calculation.
  EXPECT_EQ(shooter.prediction.line->GetPosition(39), (*shooter.Timeline())[39].Position());
  EXPECT_TRUE(drawn.Enabled());
  EXPECT_EQ(Fired(), 0u);

  // Must be taken before the release: on frame 12 the collection is emptied and there is no entry
  // left to ask. The Ref tests false once its object is destroyed, which is how the copy's end is
  // seen below.
  engine::Ref<GameObject> copy(Templates::Collection().front().second.Instance());
  FramesTo(12);
  EXPECT_TRUE(Templates::Collection().empty());
  EXPECT_EQ(shooter.prediction.line->PositionCount(), 0);
  EXPECT_EQ(Fired(), 1u);
  EXPECT_FALSE(drawn.Enabled()) << "every drawer is hidden on a shot";
  EXPECT_FALSE(copy) << "the recording's copy is gone by the end of the frame";
  // Eight more frames would have room for four more runs if the release had not ended them.
  FramesTo(20);
  EXPECT_EQ(runs.size(), 5u) << "no runs while the button is up";
  EXPECT_EQ(Fired(), 1u);
  // The lambda refers to runs, a local of this test, so it must not stay registered after the test
  // returns.
  PredictionSystem::OnSimulate.Remove(&owner);
}

TEST_F(ShooterTest, PressAndReleaseInOneFrameFiresWithoutAPrediction) {
  ProjectileShooter3D& shooter = MakeShooter<ProjectileShooter3D>(Projectile3D());
  At(4, InputEvent::Kind::Press);
  // Frame 4 falls between the run frames 3 and 5, and the button is up at both, so the shot
  // happens with no run before it.
  At(4, InputEvent::Kind::Release);
  int runs = 0;
  PredictionSystem::OnSimulate.Add(&runs, [&](int) { ++runs; });
  FramesTo(10);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Fired(), 1u);
  EXPECT_TRUE(Templates::Collection().empty());
  // The press still made a recording. The shooter keeps its timeline even though the shot has
  // removed the template from the collection.
  EXPECT_NE(shooter.Timeline(), nullptr);
  PredictionSystem::OnSimulate.Remove(&runs);
}

TEST_F(ShooterTest, ARateOfZeroNeverPredictsAndAHoldBeforeTheFirstFrameDrawsNothing) {
  ProjectileShooter3D& idle = MakeShooter<ProjectileShooter3D>(Projectile3D());
  // Set before the first step, because the prediction routine starts on frame 1.
  idle.prediction.rate = 0;
  int runs = 0;
  PredictionSystem::OnSimulate.Add(&runs, [&](int) { ++runs; });
  // No release is queued, so the button is still down when the second shooter is made after frame
  // 30.
  At(2, InputEvent::Kind::Press);
  FramesTo(30);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(idle.prediction.line->PositionCount(), 0);
  // A shooter made while the button is already held has no recording: its runs draw no points.
  ProjectileShooter3D& late = MakeShooter<ProjectileShooter3D>(*idle.projectile);
  // Three leftover points make the final count of 0 meaningful: a run has to clear them, whereas a
  // new line could be empty anyway.
  late.prediction.line->SetPositionCount(3);
  FramesTo(34);
  // The first shooter's rate is still 0, so these runs come from the late one. Four frames are
  // enough for a routine that starts on 31 and first runs on 33.
  EXPECT_GT(runs, 0);
  EXPECT_EQ(late.Timeline(), nullptr);
  EXPECT_EQ(late.prediction.line->PositionCount(), 0);
  PredictionSystem::OnSimulate.Remove(&runs);
}

TEST_F(ShooterTest, TheShotGetsThePushAndPoseThatItsPredictionGot) {
  // The turn separates local from world axes. At 20 degrees the local push (0, 3, 50) becomes
  // about (17.1, 3, 47.0) in the world, so a push applied without rotating it would fail the check
  // below.
  ProjectileShooter3D& shooter = MakeShooter<ProjectileShooter3D>(Projectile3D(), engine::AngleAxis(20, Vec3(0, 1, 0)));
  shooter.GetTransform().SetPosition(Vec3(1, 2, 3));
  EXPECT_EQ(shooter.force.Vector(), Vec3(0, 3, 50));
  EXPECT_EQ(shooter.force.Mode(), engine::ForceMode::VelocityChange);
  EXPECT_EQ(shooter.prediction.Iterations(), 40);
  EXPECT_EQ(shooter.prediction.Rate(), 30);
  EXPECT_EQ(ProjectileShooter3D::Key, engine::KeyCode::Mouse0);
  FramesTo(1);
  GameObject& target = engine->Instantiate(*shooter.projectile);
  // Calls the launch directly, without a button, on a copy the test made itself.
  shooter.Launch(target);
  // Worked out from the shooter's pose after the step rather than from the 20 degrees above, so
  // the check holds even if the shooter turned during the frame. With VelocityChange the push is
  // the velocity gained, whatever the mass.
  const Vec3 expected = shooter.GetTransform().TransformVector(Vec3(0, 3, 50));
  EXPECT_LT(glm::length(target.GetComponent<engine::Rigidbody>()->Velocity() - expected), 1e-4f);
  EXPECT_EQ(target.GetTransform().Position(), shooter.GetTransform().Position());
  EXPECT_LT(engine::Angle(target.GetTransform().Rotation(), shooter.GetTransform().Rotation()), 1e-3f);

  // Never attached to an object; it exists only so that its default settings can be read.
  ProjectileShooter2D shooter2D;
  EXPECT_EQ(shooter2D.force.Vector(), Vec2(50, 3));
  EXPECT_EQ(shooter2D.force.Mode(), engine::ForceMode2D::Impulse);
  EXPECT_EQ(shooter2D.prediction.Iterations(), 40);
}

TEST_F(ShooterTest, The3DShooterTurnsAtMost240DegreesASecondAndNotAtTheSky) {
  const engine::Quat facingRight = engine::AngleAxis(90, Vec3(0, 1, 0));
  ProjectileShooter3D& shooter = MakeShooter<ProjectileShooter3D>(Projectile3D(), facingRight);
  At(1, InputEvent::Kind::Move, Vec2(540, 1900));  // above the wall
  const engine::Quat start = shooter.GetTransform().Rotation();
  FramesTo(3);
  // Compared exactly: with nothing under the pointer the rotation must not be touched, not even by
  // a rounding error.
  EXPECT_EQ(shooter.GetTransform().Rotation(), start);
  At(4, InputEvent::Kind::Move, kCentre);  // the wall straight ahead: 90 degrees away
  // One frame per pass. 240 degrees a second over 60 frames is 4 degrees a frame, so the angles
  // from the start are 4, 8 and 12.
  for (int frame = 4; frame <= 6; ++frame) {
    FramesTo(frame);
    EXPECT_NEAR(engine::Angle(shooter.GetTransform().Rotation(), facingRight), 4.0f * float(frame - 3), 1e-2f);
  }
  // The whole 90 degrees need 22.5 steps of 4, so the turn ends on frame 26. The frames up to 40
  // show that it stops there and does not overshoot.
  FramesTo(40);
  EXPECT_LT(engine::Angle(shooter.GetTransform().Rotation(), engine::IdentityQuat()), 1e-2f);
}

TEST_F(ShooterTest, The2DShooterFacesThePointerAboutTheZAxis) {
  GameObject& projectile = engine->CreateTemplate("Projectile2D");
  projectile.AddComponent<engine::CircleCollider2D>();
  projectile.AddComponent<engine::Rigidbody2D>();
  ProjectileShooter2D& shooter = MakeShooter<ProjectileShooter2D>(projectile);
  struct Case {
    Vec2 pointer;
    float degrees;
  };
  long frame = 1;
  // The shooter is at the origin, which the camera sees at the screen centre, so a pointer above
  // it means 90 degrees, left 180 and right 0. Right has to stay last, because the launch below
  // relies on the shooter facing 0 degrees.
  for (Case c : {Case{Vec2(540, 1500), 90}, Case{Vec2(100, 960), 180}, Case{Vec2(900, 960), 0}}) {
    SCOPED_TRACE(c.degrees);
    At(frame, InputEvent::Kind::Move, c.pointer);
    // Each case gets a single frame, so this shooter has to reach its angle at once, unlike the 3D
    // one. The increment comes after the step, ready for the next case's event.
    FramesTo(frame++);
    EXPECT_LT(engine::Angle(shooter.GetTransform().Rotation(), engine::AngleAxis(c.degrees, Vec3(0, 0, 1))), 1e-2f);
  }
  // The launch pushes along the shooter's own axes with an impulse.
  GameObject& target = engine->Instantiate(projectile);
  // At 0 degrees the shooter's own axes match the world's, so the impulse (50, 3) can be read
  // directly as the velocity of a body of mass 1.
  shooter.Launch(target);
  const Vec2 v = target.GetComponent<engine::Rigidbody2D>()->Velocity();
  EXPECT_NEAR(v.x, 50, 1e-3f);
  EXPECT_NEAR(v.y, 3, 1e-3f);
}

// Collects what a scene-data check reports.
struct Problems : engine::SceneDataCheck {
  // Kept in the order reported. Both kinds of problem land in this one list, so the test also
  // notices an unexpected scene problem.
  std::vector<std::string> found;
  void Problem(const std::string& message) override { found.push_back(message); }
  void SceneProblem(const std::string& message) override { found.push_back(message); }
  // Each question about the scene is answered with yes, so a check cannot complain about the
  // surroundings and only the projectile's own problems remain.
  bool InScene() const override { return true; }
  bool SceneHas(std::string_view) const override { return true; }
  bool SceneHasTag(std::string_view) const override { return true; }
};

TEST_F(ShooterTest, TheBuildCheckReportsAProjectileWithoutTheBodyItsShooterPushes) {
  GameObject& bodiless = engine->CreateTemplate("Bodiless");
  bodiless.AddComponent<engine::SphereCollider>();
  ProjectileShooter3D& shooter3D = MakeShooter<ProjectileShooter3D>(bodiless);
  // This projectile does have a body, but a 3D one, which the 2D shooter cannot push.
  ProjectileShooter2D& shooter2D = MakeShooter<ProjectileShooter2D>(Projectile3D());
  Problems problems;
  engine->GetRegistry().Find(shooter3D)->check(shooter3D, problems);
  engine->GetRegistry().Find(shooter2D)->check(shooter2D, problems);
  EXPECT_EQ(problems.found, (std::vector<std::string>{"projectile: 'Bodiless' has no Rigidbody on its root to push",
                                                      "projectile: 'Projectile' has no Rigidbody2D on its root to push"}));
  Problems none;
  // The same shooter is checked again with only its projectile changed, so the earlier report must
  // have come from the projectile.
  shooter3D.projectile = &Projectile3D();
  engine->GetRegistry().Find(shooter3D)->check(shooter3D, none);
  EXPECT_TRUE(none.found.empty());
}

TEST_F(ShooterTest, TheReloadKeyReloadsTheSceneAndTheModuleStartsAfresh) {
  // The function in the list builds the level on each load, so the reload creates a second
  // reloader and a second marked object. Both are created in the scene passed in.
  engine->GetScenes().SetBuildList({{"shooting", "", [](engine::Engine& e, engine::Scene& scene) {
                                       GameObject& o = e.CreateObject("reloader", &scene);
                                       o.AddComponent<prediction::ReloadSceneOnKey>();
                                       GameObject& m = e.CreateObject("marked", &scene);
                                       m.AddComponent<engine::SphereCollider>();
                                       m.AddComponent<PredictionObject>();
                                     }}});
  // The level's objects exist as soon as this returns; the lookups below do not wait for a frame.
  engine->GetScenes().LoadSceneImmediate(0);
  EXPECT_EQ(engine->FindAll<prediction::ReloadSceneOnKey>().front()->key, engine::KeyCode::R);
  // These Refs point at the first load's object and private scene, so after the reload they show
  // whether the old ones are really gone.
  engine::Ref<PredictionObject> first(engine->FindAll<PredictionObject>().front());
  engine::Ref<engine::Scene> privateScene(Scenes::Physics3D().Scene());
  Key(3, engine::KeyCode::R);
  FramesTo(3);
  EXPECT_FALSE(first);
  EXPECT_FALSE(privateScene) << "the private scene went with the reload";
  // Exactly one entry means the old object's entry left and the new one's arrived. It is an ASSERT
  // because front() below needs a non-empty collection.
  ASSERT_EQ(Objects::Collection().size(), 1u);
  EXPECT_TRUE(Scenes::Physics3D().IsLoaded()) << "made again for the fresh level's marked object";
  EXPECT_EQ(Objects::Collection().front().original.Get(), engine->FindAll<PredictionObject>().front());
}

}  // namespace
}  // namespace prediction_test
