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

// One step of 1/60 s, so the clock reads n/60 after frame n. The frame numbers expected below
// depend on it: a prediction rate of 30 a second falls on every second frame, and a turn of 240
// degrees a second is 4 degrees a frame.
constexpr float kFrame = 1.0f / 60.0f;
// The middle of a 1080 x 1920 screen. From the fixture's camera the ray through it runs straight
// along +Z and meets the wall at (0, 0, 19.5).
const Vec2 kCentre(540, 960);

// Shared stage for the shooter tests. A test makes its shooters, schedules input by frame number,
// then steps the engine to a chosen frame and looks at what that frame left behind.
class ShooterTest : public PredictionFixture {
 protected:
  ShooterTest() {
    GameObject& camera = engine->CreateObject("camera");
    camera.SetTag("MainCamera");
    // Shooters are made at the origin, so the camera stands 10 units behind them. The 2D aiming
    // test relies on that distance.
    camera.GetTransform().SetPosition(Vec3(0, 0, -10));
    camera.AddComponent<engine::Camera>();
    // A wall ahead for the pointer's ray; above it is open sky.
    GameObject& wall = engine->CreateObject("wall");
    wall.GetTransform().SetPosition(Vec3(0, 0, 20));
    // Centred at z 20 and 1 deep, the wall has its near face at z 19.5, and it spans x from -20 to
    // 20 and y from -2 to 2. Aim points must stay inside those bounds to be hit.
    wall.AddComponent<engine::BoxCollider>().SetSize(Vec3(40, 4, 1));
    // The engine takes ownership through the unique_ptr, while the fixture keeps a plain pointer
    // to go on scheduling events. That pointer must not be deleted here and is good only as long
    // as the engine keeps this source.
    engine->SetInputSource(std::unique_ptr<engine::InputSource>(input = new engine::ScriptedInput()));
  }

  // Each call makes another template with the same name, so a test that needs two shooters to
  // share one projectile must keep the reference and pass it twice.
  GameObject& Projectile3D() {
    GameObject& p = engine->CreateTemplate("Projectile");
    p.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
    p.AddComponent<engine::Rigidbody>();
    return p;
  }
  // The projectile and the line are filled in after the component is added, so they are there
  // before the next frame runs. The line renderer sits on the shooter's own object and goes away
  // with it.
  template <class Shooter>
  Shooter& MakeShooter(GameObject& projectile, engine::Quat rotation = engine::IdentityQuat()) {
    GameObject& o = engine->CreateObject("shooter");
    o.GetTransform().SetRotation(rotation);
    Shooter& s = o.template AddComponent<Shooter>();
    s.projectile = &projectile;
    s.prediction.line = &o.AddComponent<engine::LineRenderer>();
    return s;
  }
  // The event is handled when the given frame runs, so schedule it before stepping to that frame.
  // The default position is the screen's centre, which means that a plain press or release also
  // points straight ahead.
  void At(long frame, InputEvent::Kind kind, Vec2 where = kCentre) {
    InputEvent e;
    e.kind = kind;
    e.position = where;
    input->AddAtFrame(frame, e);
  }
  void Key(long frame, engine::KeyCode key) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyDown;
    e.key = key;
    input->AddAtFrame(frame, e);
  }
  // On return the given frame has run completely, its input included, and the next frame open for
  // scheduling is the one after it. A frame already reached makes this do nothing.
  void FramesTo(long frame) {
    while (engine->GetTime().FrameCount() < frame) engine->Step(kFrame);
  }
  // Shots are counted as the children of the root object that holds fired projectiles. Before that
  // container exists the count is 0, and the recordings' copies are not part of it.
  std::size_t Fired() const {
    GameObject* container = nullptr;
    for (GameObject* root : engine->AllRoots())
      if (root->Name() == "Projectiles Container") container = root;
    return container ? std::size_t(container->GetTransform().ChildCount()) : 0;
  }

  engine::ScriptedInput* input = nullptr;
};

// Follows one hold from press to shot: the press on frame 2 makes the recording, predictions run
// on every second frame until 11, and the release on frame 12 fires and clears everything up.
TEST_F(ShooterTest, HoldingPredictsEveryThirtiethOfASecondAndReleasingFiresOnce) {
  ProjectileShooter3D& shooter = MakeShooter<ProjectileShooter3D>(Projectile3D());
  // Built inactive so that the drawer has its line assigned before it first becomes active.
  GameObject& marked = Inactive("marked", Vec3(3, 0, 5));
  marked.AddComponent<engine::SphereCollider>();
  marked.AddComponent<engine::Rigidbody>();
  engine::LineRenderer& drawn = marked.AddComponent<engine::LineRenderer>();
  marked.AddComponent<TrajectoryPredictionDrawer>().line = &drawn;
  marked.SetActive(true);
  std::vector<std::pair<long, int>> runs;
  int owner = 0;
  // The address of a local serves as the key for taking the callback off again. OnSimulate is not
  // tied to this test's engine and the lambda refers to locals, so the removal has to come before
  // they go out of scope.
  PredictionSystem::OnSimulate.Add(&owner, [&](int n) { runs.emplace_back(engine->GetTime().FrameCount(), n); });

  At(2, InputEvent::Kind::Press);
  At(12, InputEvent::Kind::Release);
  FramesTo(2);
  // Hides the marked object's line after the press, so that finding it shown on frame 11 can only
  // come from a prediction in between.
  TrajectoryPredictionDrawer::HideAll();
  EXPECT_EQ(shooter.InstanceContainer()->GetGameObject().Name(), "Projectiles Container");
  ASSERT_NE(shooter.Timeline(), nullptr) << "the press made a template recording";
  EXPECT_EQ(Templates::Collection().size(), 1u);
  FramesTo(11);
  // The routine started on frame 1 (t = 1/60): runs at t = 3/60, 5/60, ... while the button is held.
  EXPECT_EQ(runs, (std::vector<std::pair<long, int>>{{3, 40}, {5, 40}, {7, 40}, {9, 40}, {11, 40}}));
  EXPECT_EQ(shooter.prediction.line->PositionCount(), 40);
  // The line has 40 points, so index 39 is the last. It matches the timeline exactly because frame
  // 11 ended with a run and nothing has recorded since.
  EXPECT_EQ(shooter.prediction.line->GetPosition(39), (*shooter.Timeline())[39].Position());
  EXPECT_TRUE(drawn.Enabled()) << "every prediction shows every drawer";
  EXPECT_EQ(Fired(), 0u);

  // The reference is taken while the recording is still listed, because the release empties the
  // collection. It turns false once the copy is destroyed, which shows that the copy went too and
  // not just its entry.
  engine::Ref<GameObject> copy(Templates::Collection().front().second.Instance());
  FramesTo(12);
  EXPECT_TRUE(Templates::Collection().empty());
  EXPECT_EQ(shooter.prediction.line->PositionCount(), 0);
  EXPECT_EQ(Fired(), 1u);
  EXPECT_FALSE(drawn.Enabled()) << "every drawer is hidden on a shot";
  EXPECT_FALSE(copy) << "the recording's copy is gone by the end of the frame";
  // With the button held, runs would have been due on frames 13, 15, 17 and 19, so a count still
  // at five shows that the release stopped them.
  FramesTo(20);
  EXPECT_EQ(runs.size(), 5u) << "no runs while the button is up";
  EXPECT_EQ(Fired(), 1u);
  PredictionSystem::OnSimulate.Remove(&owner);
}

// Both events fall on frame 4, so the button is already up when the next prediction could run. The
// press must still make a recording and the release must still fire, even though no points were
// ever predicted.
TEST_F(ShooterTest, PressAndReleaseInOneFrameFiresWithoutAPrediction) {
  ProjectileShooter3D& shooter = MakeShooter<ProjectileShooter3D>(Projectile3D());
  At(4, InputEvent::Kind::Press);
  At(4, InputEvent::Kind::Release);
  int runs = 0;
  PredictionSystem::OnSimulate.Add(&runs, [&](int) { ++runs; });
  FramesTo(10);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Fired(), 1u);
  EXPECT_TRUE(Templates::Collection().empty());
  // The release takes the recording out of the collection, but the shooter keeps its reference to
  // the timeline.
  EXPECT_NE(shooter.Timeline(), nullptr);
  PredictionSystem::OnSimulate.Remove(&runs);
}

TEST_F(ShooterTest, AShooterDestroyedWithItsButtonHeldTakesItsRecordingAndIsNeverLaunchedFrom) {
  GameObject& flat = engine->CreateTemplate("Projectile2D");
  flat.AddComponent<engine::CircleCollider2D>();
  flat.AddComponent<engine::Rigidbody2D>();
  GameObject& round = Projectile3D();
  // The template's place, 30 units above the shooters, acts as a marker. A copy that was launched
  // would be moved to its shooter's pose at the origin, while one left alone stays near y 30.
  round.GetTransform().SetPosition(Vec3(0, 30, 0));
  ProjectileShooter3D& shooter3D = MakeShooter<ProjectileShooter3D>(round);
  ProjectileShooter2D& shooter2D = MakeShooter<ProjectileShooter2D>(flat);
  At(2, InputEvent::Kind::Press);
  FramesTo(5);
  ASSERT_EQ(Templates::Collection().size(), 2u);
  // One press starts both recordings, and they are listed in the order in which the shooters were
  // made: the 3D one at index 0, the 2D one at index 1.
  engine::Ref<GameObject> copy2D(Templates::Collection()[1].second.Instance());
  engine->Destroy(shooter2D.GetGameObject());
  FramesTo(6);
  EXPECT_EQ(Templates::Collection().size(), 1u) << "the 2D shooter's recording went with it";
  EXPECT_FALSE(copy2D);

  // Switched off while held, released, switched on and pressed again: the first recording is
  // forgotten, not removed, and outlives the shooter.
  shooter3D.SetEnabled(false);
  // The release on frame 7 passes while the shooter is off, so it never fires or drops its first
  // recording. Switched on again, it takes the press on frame 8 as a new hold and adds a second
  // one.
  At(7, InputEvent::Kind::Release);
  At(8, InputEvent::Kind::Press);
  FramesTo(7);
  shooter3D.SetEnabled(true);
  FramesTo(9);
  ASSERT_EQ(Templates::Collection().size(), 2u);
  // The older recording is at the front. Its timeline is held here so that it can still be read
  // after the shooter has been destroyed.
  const prediction::PredictionTimelineRef forgotten = Templates::Collection().front().first;
  engine->DestroyImmediate(shooter3D.GetGameObject());
  ASSERT_EQ(Templates::Collection().size(), 1u) << "only the current recording goes with the shooter";
  // Predicts three steps by hand, since the shooter that would have asked for them is gone.
  PredictionSystem::Simulate(3);
  ASSERT_EQ(forgotten->Count(), 3u);
  EXPECT_LT(glm::length((*forgotten)[0].Position() - Vec3(0, 30, 0)), 0.01f) << "its copy starts at rest: nobody launches it";
}

TEST_F(ShooterTest, ARateOfZeroNeverPredictsAndAHoldBeforeTheFirstFrameDrawsNothing) {
  ProjectileShooter3D& idle = MakeShooter<ProjectileShooter3D>(Projectile3D());
  // A rate of zero turns predicting off instead of dividing by it: 28 frames with the button held
  // bring no run.
  idle.prediction.rate = 0;
  int runs = 0;
  PredictionSystem::OnSimulate.Add(&runs, [&](int) { ++runs; });
  At(2, InputEvent::Kind::Press);
  FramesTo(30);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(idle.prediction.line->PositionCount(), 0);
  // A shooter made while the button is already held has no recording: its runs draw no points.
  ProjectileShooter3D& late = MakeShooter<ProjectileShooter3D>(*idle.projectile);
  // Three points are set beforehand so that a count of 0 afterwards proves that a run cleared the
  // line. The idle shooter never predicts, so the runs counted from here on come from this one.
  late.prediction.line->SetPositionCount(3);
  // The late shooter's routine starts on frame 31 and its first run is due two frames later, on
  // 33, so stopping at 34 leaves one frame to spare.
  FramesTo(34);
  EXPECT_GT(runs, 0);
  EXPECT_EQ(late.Timeline(), nullptr);
  EXPECT_EQ(late.prediction.line->PositionCount(), 0);
  PredictionSystem::OnSimulate.Remove(&runs);
}

TEST_F(ShooterTest, TheShotGetsThePushAndPoseThatItsPredictionGot) {
  ProjectileShooter3D& shooter = MakeShooter<ProjectileShooter3D>(Projectile3D(), engine::AngleAxis(20, Vec3(0, 1, 0)));
  shooter.GetTransform().SetPosition(Vec3(1, 2, 3));
  EXPECT_EQ(shooter.force.Vector(), Vec3(0, 3, 50));
  EXPECT_EQ(shooter.force.Mode(), engine::ForceMode::VelocityChange);
  EXPECT_EQ(shooter.prediction.Iterations(), 40);
  EXPECT_EQ(shooter.prediction.Rate(), 30);
  EXPECT_EQ(ProjectileShooter3D::Key, engine::KeyCode::Mouse0);
  FramesTo(1);
  GameObject& target = engine->Instantiate(*shooter.projectile);
  shooter.Launch(target);
  // The frame just run may have turned the shooter, so the expected push is worked out from its
  // present pose and not from the 20 degrees it was given. VelocityChange makes the pushed vector
  // the velocity itself, whatever the mass.
  const Vec3 expected = shooter.GetTransform().TransformVector(Vec3(0, 3, 50));
  EXPECT_LT(glm::length(target.GetComponent<engine::Rigidbody>()->Velocity() - expected), 1e-4f);
  EXPECT_EQ(target.GetTransform().Position(), shooter.GetTransform().Position());
  EXPECT_LT(engine::Angle(target.GetTransform().Rotation(), shooter.GetTransform().Rotation()), 1e-3f);

  // This shooter belongs to no object, so only its default field values are read.
  ProjectileShooter2D shooter2D;
  EXPECT_EQ(shooter2D.force.Vector(), Vec2(50, 3));
  EXPECT_EQ(shooter2D.force.Mode(), engine::ForceMode2D::Impulse);
  EXPECT_EQ(shooter2D.prediction.Iterations(), 40);
}

TEST_F(ShooterTest, The3DShooterTurnsAtMost240DegreesASecondAndNotAtTheSky) {
  const engine::Quat facingRight = engine::AngleAxis(90, Vec3(0, 1, 0));
  // At 240 degrees a second and 60 frames a second the limit is 4 degrees a frame, so the quarter
  // turn back to straight ahead needs 22.5 steps and ends on the 23rd.
  ProjectileShooter3D& shooter = MakeShooter<ProjectileShooter3D>(Projectile3D(), facingRight);
  // Pixel 1900 of 1920 sends the ray far over the wall's top at y 2. With nothing hit there is no
  // point to aim at, and the rotation must stay exactly as it was.
  At(1, InputEvent::Kind::Move, Vec2(540, 1900));  // above the wall
  const engine::Quat start = shooter.GetTransform().Rotation();
  FramesTo(3);
  EXPECT_EQ(shooter.GetTransform().Rotation(), start);
  At(4, InputEvent::Kind::Move, kCentre);  // the wall straight ahead: 90 degrees away
  for (int frame = 4; frame <= 6; ++frame) {
    FramesTo(frame);
    EXPECT_NEAR(engine::Angle(shooter.GetTransform().Rotation(), facingRight), 4.0f * float(frame - 3), 1e-2f);
  }
  // Turning began on frame 4 and is complete by frame 26, so frame 40 is well past it and would
  // also show any overshoot.
  FramesTo(40);
  EXPECT_LT(engine::Angle(shooter.GetTransform().Rotation(), engine::IdentityQuat()), 1e-2f);
  // Aimed up and to the side, it looks straight at the point without rolling: its right stays level.
  const Vec3 aimed(8, 1.5f, 19.5f);  // on the wall's face
  const engine::Camera& camera = *engine::Camera::Main(*engine);
  // Only the pixel part of the result is kept; the depth is dropped because a pointer has none,
  // and the ray has to find the wall by itself.
  At(41, InputEvent::Kind::Move, Vec2(camera.WorldToScreenPoint(aimed)));
  FramesTo(80);
  const engine::Transform& t = shooter.GetTransform();
  EXPECT_LT(glm::length(t.Forward() - glm::normalize(aimed - t.Position())), 1e-3f);
  EXPECT_NEAR(t.Right().y, 0, 1e-4f);
  // A level right vector would also fit a shooter lying on its back, so the up vector is checked
  // too. The aim climbs only about 4 degrees, which leaves its y near 1.
  EXPECT_GT(t.Up().y, 0.9f);
}

TEST_F(ShooterTest, The2DShooterFacesThePointerAboutTheZAxis) {
  GameObject& projectile = engine->CreateTemplate("Projectile2D");
  projectile.AddComponent<engine::CircleCollider2D>();
  projectile.AddComponent<engine::Rigidbody2D>();
  ProjectileShooter2D& shooter = MakeShooter<ProjectileShooter2D>(projectile);
  // Off the camera's axis, so that only the pointer's point 10 units in front of the camera (the
  // shooter's plane here) gives these angles.
  const Vec3 at(3, -2, 0);
  shooter.GetTransform().SetPosition(at);
  const engine::Camera& camera = *engine::Camera::Main(*engine);
  struct Case {
    Vec3 offset;  // of the pointed point from the shooter
    float degrees;
  };
  long frame = 1;
  // The last case leaves the shooter at 0 degrees, and the launch after the loop needs that: its
  // push then stays (50, 3). Some of these points lie off the screen, such as x 7, near pixel
  // 1704, and still have to be aimed at correctly.
  for (Case c : {Case{Vec3(0, 4, 0), 90}, Case{Vec3(2, 2, 0), 45}, Case{Vec3(-4, 0, 0), 180}, Case{Vec3(4, 0, 0), 0}}) {
    SCOPED_TRACE(c.degrees);
    At(frame, InputEvent::Kind::Move, Vec2(camera.WorldToScreenPoint(at + c.offset)));
    // One frame per case is enough because the 2D shooter turns to the pointer at once, unlike the
    // 3D one with its limited speed.
    FramesTo(frame++);
    EXPECT_LT(engine::Angle(shooter.GetTransform().Rotation(), engine::AngleAxis(c.degrees, Vec3(0, 0, 1))), 1e-2f);
  }
  // The launch pushes along the shooter's own axes with an impulse.
  GameObject& target = engine->Instantiate(projectile);
  shooter.Launch(target);
  const Vec2 v = target.GetComponent<engine::Rigidbody2D>()->Velocity();
  EXPECT_NEAR(v.x, 50, 1e-3f);
  EXPECT_NEAR(v.y, 3, 1e-3f);
}

// The push is the force vector turned and scaled by the shooter, in the shooter's force mode.
TEST_F(ShooterTest, TheLaunchTurnsAndScalesWithTheShooterAndUsesItsForceMode) {
  GameObject& round = Projectile3D();
  round.GetComponent<engine::Rigidbody>()->mass = 2;
  GameObject& flat = engine->CreateTemplate("Projectile2D");
  flat.AddComponent<engine::CircleCollider2D>();
  flat.AddComponent<engine::Rigidbody2D>().mass = 2;
  struct Case {
    const char* what;
    Quat rotation;
    float scale;
    engine::ForceMode mode3D;
    engine::ForceMode2D mode2D;
    Vec3 velocity3D;  // of a body of mass 2 right after the launch, from the default vectors
    Vec2 velocity2D;
  };
  for (const Case& c : {
           // The default 3D push (0, 3, 50) doubles to (0, 6, 100) and turns to (-6, 0, 100);
           // VelocityChange ignores the mass. The 2D push (50, 3) becomes (100, 6), then (-6,
           // 100), and as an impulse on mass 2 it gives (-3, 50).
           Case{"a quarter turn about z, twice the size", engine::AngleAxis(90, Vec3(0, 0, 1)), 2, engine::ForceMode::VelocityChange,
                engine::ForceMode2D::Impulse, Vec3(-6, 0, 100), Vec2(-3, 50)},
           Case{"a half turn about z, half the size", engine::AngleAxis(180, Vec3(0, 0, 1)), 0.5f, engine::ForceMode::Impulse,
                engine::ForceMode2D::Force, Vec3(0, -0.75f, 12.5f), Vec2(0)},  // a 2D force acts on the next step
       }) {
    SCOPED_TRACE(c.what);
    ProjectileShooter3D& shooter3D = MakeShooter<ProjectileShooter3D>(round, c.rotation);
    ProjectileShooter2D& shooter2D = MakeShooter<ProjectileShooter2D>(flat, c.rotation);
    shooter3D.GetTransform().SetLocalScale(Vec3(c.scale));
    shooter2D.GetTransform().SetLocalScale(Vec3(c.scale));
    // In the second case the 3D push (0, 3, 50) halves to (0, 1.5, 25), the half turn makes it (0,
    // -1.5, 25), and the impulse on mass 2 leaves (0, -0.75, 12.5).
    shooter3D.force.mode = c.mode3D;
    shooter2D.force.mode = c.mode2D;
    GameObject& shot3D = engine->Instantiate(round);
    GameObject& shot2D = engine->Instantiate(flat);
    shooter3D.Launch(shot3D);
    shooter2D.Launch(shot2D);
    // Velocities are read straight after the launch, with no frame in between, so gravity has not
    // touched them and the 2D force has not yet had any effect.
    EXPECT_LT(glm::length(shot3D.GetComponent<engine::Rigidbody>()->Velocity() - c.velocity3D), 1e-3f);
    EXPECT_LT(glm::length(shot2D.GetComponent<engine::Rigidbody2D>()->Velocity() - c.velocity2D), 1e-3f);
  }
}

// Collects what a scene-data check reports.
struct Problems : engine::SceneDataCheck {
  std::vector<std::string> found;
  void Problem(const std::string& message) override { found.push_back(message); }
  void SceneProblem(const std::string& message) override { found.push_back(message); }
  // This and the answers below are all yes, so a check finds whatever it asks the scene about and
  // the only messages left concern the projectile.
  bool InScene() const override { return true; }
  bool SceneHas(std::string_view) const override { return true; }
  bool SceneHasTag(std::string_view) const override { return true; }
  bool FieldWritten(std::string_view) const override { return true; }
};

TEST_F(ShooterTest, TheBuildCheckReportsAProjectileWithoutTheBodyItsShooterPushes) {
  GameObject& bodiless = engine->CreateTemplate("Bodiless");
  bodiless.AddComponent<engine::SphereCollider>();
  ProjectileShooter3D& shooter3D = MakeShooter<ProjectileShooter3D>(bodiless);
  // A body of the wrong dimension counts as none: this projectile has a Rigidbody, but the 2D
  // shooter pushes a Rigidbody2D.
  ProjectileShooter2D& shooter2D = MakeShooter<ProjectileShooter2D>(Projectile3D());
  Problems problems;
  // The check is looked up through the component's registry entry and called directly, so neither
  // a scene load nor a frame is needed. Messages gather in call order, which the comparison below
  // relies on.
  engine->GetRegistry().Find(shooter3D)->check(shooter3D, problems);
  engine->GetRegistry().Find(shooter2D)->check(shooter2D, problems);
  EXPECT_EQ(problems.found, (std::vector<std::string>{"projectile: 'Bodiless' has no Rigidbody on its root to push",
                                                      "projectile: 'Projectile' has no Rigidbody2D on its root to push"}));
  Problems none;
  shooter3D.projectile = &Projectile3D();
  engine->GetRegistry().Find(shooter3D)->check(shooter3D, none);
  EXPECT_TRUE(none.found.empty());
}

TEST_F(ShooterTest, TheReloadKeyReloadsTheSceneAndTheModuleStartsAfresh) {
  // The empty scene at index 0 makes a wrong reload visible, since going back to the first scene
  // would leave "menu" active.
  engine->GetScenes().SetBuildList({{"menu", "", [](engine::Engine&, engine::Scene&) {}},
                                    {"shooting", "", [](engine::Engine& e, engine::Scene& scene) {
                                       // Passing the scene makes the object part of it, so the
                                       // reload destroys it and this function then builds a new
                                       // one.
                                       GameObject& o = e.CreateObject("reloader", &scene);
                                       o.AddComponent<prediction::ReloadSceneOnKey>();
                                       GameObject& m = e.CreateObject("marked", &scene);
                                       m.AddComponent<engine::SphereCollider>();
                                       m.AddComponent<PredictionObject>();
                                     }}});
  engine->GetScenes().LoadSceneImmediate(1);
  EXPECT_EQ(engine->FindAll<prediction::ReloadSceneOnKey>().front()->key, engine::KeyCode::R);
  // Both references are taken before the reload and turn false when their targets are destroyed.
  // That tells a real reload from a scene that was merely left in place.
  engine::Ref<PredictionObject> first(engine->FindAll<PredictionObject>().front());
  engine::Ref<engine::Scene> privateScene(Scenes::Physics3D().Scene());
  Key(3, engine::KeyCode::R);
  FramesTo(3);
  EXPECT_FALSE(first);
  EXPECT_EQ(engine->GetScenes().ActiveScene().Name(), "shooting") << "the reloader's own scene, build index 1";
  EXPECT_FALSE(privateScene) << "the private scene went with the reload";
  // Exactly one entry means that the old object's registration went with it and the new one
  // registered once.
  ASSERT_EQ(Objects::Collection().size(), 1u);
  EXPECT_TRUE(Scenes::Physics3D().IsLoaded()) << "made again for the fresh level's marked object";
  EXPECT_EQ(Objects::Collection().front().original.Get(), engine->FindAll<PredictionObject>().front());
}

}  // namespace
}  // namespace prediction_test
