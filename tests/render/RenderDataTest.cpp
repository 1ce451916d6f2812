// Cameras against hand-computed projections, line and particle state through real frames, and which
// virtual camera the rig shows as priorities change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/render/Camera.h"
#include "engine/render/GroundMask.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/VirtualCameraRig.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

// Compares each component separately, so a failure shows which axis is off. Pixel comparisons pass
// a wider tolerance because their values run into the thousands.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Half the view's height and width 5 units ahead, for a 60 degree view on a 1080 x 1920 screen:
// 5 tan 30 and that times 1080 / 1920.
constexpr float kHalfH5 = 2.8867513f;
// The aspect 1080 / 1920 is 0.5625, and 2.8867513 times that is 1.6237976.
constexpr float kHalfW5 = 1.6237976f;

// Every test gets a new engine, so cameras and tags from one test cannot affect which camera
// another finds.
class RenderTest : public ::testing::Test {
 protected:
  // The camera is tagged as a main camera unless told otherwise. Tests with several tagged cameras
  // depend on the order of these calls, as the first usable one wins.
  Camera& NewCamera(const std::string& name, Vec3 position, Quat rotation, bool main = true) {
    GameObject& o = engine->CreateObject(name);
    if (main) o.SetTag("MainCamera");
    o.GetTransform().SetPositionAndRotation(position, rotation);
    return o.AddComponent<Camera>();
  }
  std::unique_ptr<Engine> engine = CreateEngine();
};

}  // namespace

TEST_F(RenderTest, ScreenAndWorldPointsConvertBothWays) {
  Camera& still = NewCamera("Still", {0, 0, 0}, IdentityQuat());
  // Turned 90 degrees about +Y: it looks along +X and its right is -Z.
  Camera& turned = NewCamera("Turned", {1, 2, 3}, AngleAxis(90, {0, 1, 0}), false);
  // The z of a screen point is the depth along the camera's view in world units, not a pixel. For
  // the turned camera, left on the screen is +Z, so its bottom-left corner at depth 5 lies at z 3
  // + 1.6237976.
  struct Case {
    const char* name;
    Camera* camera;
    Vec3 screen;
    Vec3 world;
  } cases[] = {
      {"centre, depth 5", &still, {540, 960, 5}, {0, 0, 5}},
      {"bottom-left corner", &still, {0, 0, 5}, {-kHalfW5, -kHalfH5, 5}},
      {"top-right corner", &still, {1080, 1920, 5}, {kHalfW5, kHalfH5, 5}},
      {"centre, depth 10 (depth 10 under the pointer, as the 2D shooter aims)", &still, {540, 960, 10}, {0, 0, 10}},
      {"turned camera, centre", &turned, {540, 960, 5}, {6, 2, 3}},
      {"turned camera, bottom-left corner", &turned, {0, 0, 5}, {6, 2 - kHalfH5, 3 + kHalfW5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNear(c.camera->ScreenToWorldPoint(c.screen), c.world);
    ExpectNear(c.camera->WorldToScreenPoint(c.world), c.screen, 2e-3f);
    // The matrices a renderer uses agree with the conversions.
    Vec4 clip = c.camera->ProjectionMatrix() * c.camera->ViewMatrix() * Vec4(c.world, 1);
    // Dividing by w gives -1 to 1 across the screen; adding 1 and multiplying by half the size
    // gives pixels. For the centre that is (0 + 1) * 540 = 540, and likewise 960 for y.
    EXPECT_NEAR((clip.x / clip.w + 1) * 540, c.screen.x, 2e-3f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 960, c.screen.y, 2e-3f);
    // The projection puts the view depth into w, so w must equal the z of the screen point.
    EXPECT_NEAR(clip.w, c.screen.z, 1e-4f);
  }
  // Behind the camera the depth is negative; the near and far planes land on -1 and 1.
  EXPECT_NEAR(turned.WorldToScreenPoint({-4, 2, 3}).z, -5, 1e-4f);
  Mat4 p = still.ProjectionMatrix();
  // The points sit on the default near and far planes, 0.3 and 1000. The camera stands unturned at
  // the origin, so world and view space agree and the view matrix can be left out.
  Vec4 n = p * Vec4(0, 0, 0.3f, 1), f = p * Vec4(0, 0, 1000, 1);
  EXPECT_NEAR(n.z / n.w, -1, 1e-5f);
  EXPECT_NEAR(f.z / f.w, 1, 1e-5f);

  Ray centre = still.ScreenPointToRay({540, 960});
  // A ray starts on the near plane, not at the camera itself.
  ExpectNear(centre.origin, {0, 0, 0.3f});
  ExpectNear(centre.direction, {0, 0, 1});
  Ray corner = turned.ScreenPointToRay({0, 0});
  ExpectNear(corner.direction, Normalized(Vec3(5, -kHalfH5, kHalfW5)));
  // The corner 5 units deep lies sqrt(25 + H² + W²) from the camera. The ray has already covered
  // the part up to the near plane when it starts, so that part is taken off before walking along
  // it.
  ExpectNear(corner.GetPoint(glm::length(Vec3(5, kHalfH5, kHalfW5)) - glm::length(corner.origin - Vec3(1, 2, 3))),
             {6, 2 - kHalfH5, 3 + kHalfW5}, 1e-3f);
  EXPECT_FLOAT_EQ(still.Aspect(), 0.5625f);
}

TEST_F(RenderTest, MainCameraIsTheEnabledCameraOnTheFirstActiveTaggedObject) {
  EXPECT_EQ(Camera::Main(*engine), nullptr);
  NewCamera("Untagged", {0, 0, 0}, IdentityQuat(), false);
  EXPECT_EQ(Camera::Main(*engine), nullptr);
  Camera& off = NewCamera("Off", {0, 0, 0}, IdentityQuat());
  Camera& second = NewCamera("Second", {0, 0, 0}, IdentityQuat());
  Camera& third = NewCamera("Third", {0, 0, 0}, IdentityQuat());
  // Switching off the component and, further down, deactivating the whole object both take a
  // camera out of the search. The answer changes at once, with no frame run in between.
  off.SetEnabled(false);
  EXPECT_EQ(Camera::Main(*engine), &second);
  second.GetGameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(*engine), &third);
}

TEST_F(RenderTest, LinePointsCountAndSpace) {
  GameObject& o = engine->CreateObject("Aim");
  // The offset and the scale of 2 show whether points go through the object's transform: in local
  // space (1, 1, 1) becomes 2 * (1, 1, 1) + (1, 0, 0) = (3, 2, 2), in world space it stays as it
  // is.
  o.GetTransform().SetLocal({1, 0, 0}, IdentityQuat(), {2, 2, 2});
  LineRenderer& line = o.AddComponent<LineRenderer>();
  line.SetPositionCount(3);
  line.SetPosition(2, {1, 1, 1});
  EXPECT_EQ(line.PositionCount(), 3);
  // Points added by raising the count start at zero until they are set.
  EXPECT_EQ(line.GetPosition(0), Vec3(0));
  EXPECT_EQ(line.WorldPositions()[2], Vec3(1, 1, 1));
  line.useWorldSpace = false;
  EXPECT_EQ(line.WorldPositions()[2], Vec3(3, 2, 2));
  line.SetPositionCount(1);  // shrinking keeps the first points
  EXPECT_EQ(line.PositionCount(), 1);
  try {
    line.SetPosition(1, Vec3(0));
    FAIL() << "expected an error";
  } catch (const std::out_of_range& e) {
    // The message names the object, the bad index and the valid range. With one point left, that
    // range is 0..0.
    EXPECT_STREQ(e.what(), "LineRenderer::SetPosition on 'Aim': index 1 outside 0..0 (1 points)");
  }
  // A bad index throws out_of_range for reading as for writing, while a negative count is an
  // invalid_argument. A count of zero is allowed and empties the line.
  EXPECT_THROW(line.GetPosition(-1), std::out_of_range);
  EXPECT_THROW(line.SetPositionCount(-1), std::invalid_argument);
  line.SetPositionCount(0);
  EXPECT_EQ(line.PositionCount(), 0);
}

TEST_F(RenderTest, ParticlesEmitAgeFreezeAndClear) {
  GameObject& o = engine->CreateObject("Trail");
  o.GetTransform().SetPosition({0, 1, 0});
  ParticleSystem& ps = o.AddComponent<ParticleSystem>();
  ps.rate = 8;  // one per frame of 1/8 s
  ps.lifetime = 0.5f;
  ps.speed = 2;
  ps.size = 0.3f;
  ps.color = {1, 0, 0, 1};
  EXPECT_TRUE(ps.IsPlaying());  // plays on awake
  // A particle does not age in the frame that emits it, so after four frames the oldest is 3 *
  // 0.125 = 0.375 s old and has moved 0.75 units, while the newest is still at the emitter.
  engine->RunFrames(4, 0.125f);
  ASSERT_EQ(ps.Particles().size(), 4u);
  const Particle& oldest = ps.Particles().front();
  EXPECT_FLOAT_EQ(oldest.age, 0.375f);
  EXPECT_NEAR(glm::distance(oldest.position, Vec3(0, 1, 0)), 2 * 0.375f, 1e-5f);
  EXPECT_EQ(ps.Particles().back().position, Vec3(0, 1, 0));
  EXPECT_EQ(oldest.color, (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(oldest.size, 0.3f);
  // Seven have been emitted by now, but a particle dies on reaching 0.5 s, so only those aged 0,
  // 0.125, 0.25 and 0.375 remain.
  engine->RunFrames(3, 0.125f);  // the oldest die as new ones come
  EXPECT_EQ(ps.Particles().size(), 4u);

  ps.Pause();
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_TRUE(ps.IsPaused());
  std::vector<Vec3> frozen;
  // Positions are copied out because the particles themselves are what must stay unchanged over
  // the paused frames.
  for (auto& p : ps.Particles()) frozen.push_back(p.position);
  engine->RunFrames(5, 0.125f);
  ASSERT_EQ(ps.Particles().size(), frozen.size());
  for (std::size_t i = 0; i < frozen.size(); ++i) EXPECT_EQ(ps.Particles()[i].position, frozen[i]);

  ps.Play();  // resumes
  EXPECT_TRUE(ps.IsPlaying());
  engine->Step(0.125f);
  EXPECT_NE(ps.Particles().front().position, frozen.front());
  // Unlike a pause, a stop drops the living particles at once, and the following step must not
  // emit any new ones.
  ps.Stop();
  EXPECT_FALSE(ps.IsPlaying());
  EXPECT_TRUE(ps.Particles().empty());
  engine->Step(0.125f);
  EXPECT_TRUE(ps.Particles().empty());

  // Not playing on awake: nothing until Play. On an inactive object: not simulated.
  GameObject& quiet = engine->CreateObject("Quiet");
  // The object is inactive while the component is added, so playOnAwake can be cleared before the
  // object wakes.
  quiet.SetActive(false);
  ParticleSystem& q = quiet.AddComponent<ParticleSystem>();
  q.playOnAwake = false;
  quiet.SetActive(true);
  engine->Step(0.5f);
  EXPECT_FALSE(q.IsPlaying());
  q.Play();
  // The system has been told to play, but its object is inactive, so half a second passes without
  // a single particle.
  quiet.SetActive(false);
  engine->Step(0.5f);
  EXPECT_TRUE(q.Particles().empty());
}

TEST_F(RenderTest, ParticlesRepeatForTheSameSeed) {
  // Each run has its own engine, seeded before the particle system is made, so nothing drawn by an
  // earlier run can shift the sequence.
  auto run = [](std::uint64_t seed) {
    auto e = CreateEngine();
    e->GetRandom().Seed(seed);
    ParticleSystem& ps = e->CreateObject("Burst").AddComponent<ParticleSystem>();
    // 100 a second over 0.05 s is 5 a frame, so five frames give 25, all still alive at the
    // default lifetime.
    ps.rate = 100;
    e->RunFrames(5, 0.05f);
    std::vector<Vec3> out;
    for (auto& p : ps.Particles()) out.push_back(p.position);
    return out;
  };
  EXPECT_EQ(run(7).size(), 25u);
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

TEST_F(RenderTest, ABurstComesAtOnceFallsAndTheTrickleStopsAfterItsDuration) {
  auto burstOf = [&](float duration, int maxParticles) {
    ParticleSystem& ps = engine->CreateObject("Splinters").AddComponent<ParticleSystem>();
    // A duration of 0 sets no end to the trickle, as the steady system shows; the burst does not
    // depend on it.
    ps.burst = 10, ps.rate = 8, ps.duration = duration, ps.maxParticles = maxParticles;
    // The five seconds of life outlast the test, so the counts show emission alone. With no
    // starting speed, all movement comes from gravity.
    ps.lifetime = 5, ps.speed = 0, ps.gravity = {0, -10, 0};
    ps.color = {1, 0, 0, 1}, ps.colorVariation = {0, 0, 1, 1};
    return &ps;
  };
  ParticleSystem* timed = burstOf(0.3f, 100);
  ParticleSystem* steady = burstOf(0, 100);
  ParticleSystem* capped = burstOf(0, 6);
  engine->Step(0.125f);
  EXPECT_EQ(timed->Particles().size(), 11u) << "the burst and the first of the trickle";
  EXPECT_EQ(capped->Particles().size(), 6u) << "a burst keeps to maxParticles";
  // After four steps the clock stands at 0.5 s. The timed system trickled at 0.125 and 0.25 s
  // only, giving 10 + 2, while the steady one did so on all four steps, giving 10 + 4.
  engine->RunFrames(3, 0.125f);
  EXPECT_EQ(timed->Particles().size(), 12u) << "the trickle stops after 0.3 s";
  EXPECT_EQ(steady->Particles().size(), 14u);

  const Particle& first = timed->Particles().front();
  EXPECT_FLOAT_EQ(first.velocity.y, -10 * 0.375f) << "gravity accelerates it from rest";
  // The bound is loose on purpose: the exact fall over 0.375 s is about 0.7, and stepping in
  // eighths of a second gives a somewhat different figure.
  EXPECT_LT(first.position.y, -0.3f);
  std::vector<float> reds;
  for (const Particle& p : timed->Particles()) {
    // One share t mixes red (1, 0, 0) with blue (0, 0, 1), so r is 1 - t and b is t. The sum stays
    // 1, and the spread of reds checked below shows that t differs between particles.
    EXPECT_NEAR(p.color.r + p.color.b, 1, 1e-5f) << "a mix of the two colours";
    reds.push_back(p.color.r);
  }
  EXPECT_NE(*std::min_element(reds.begin(), reds.end()), *std::max_element(reds.begin(), reds.end()));
}

namespace {

// A 20 x 20 m lawn at the origin and a brush of radius 0.5 m 5 m behind its middle.
struct Lawn {
  // Owns the objects behind the mask and brush pointers, which are good only while this Lawn
  // exists.
  std::unique_ptr<Engine> engine = CreateEngine();
  GroundMask* mask = nullptr;
  GroundBrush* brush = nullptr;
  Lawn(float brushHeight, float radius = 0.5f) {
    GameObject& lawn = engine->CreateObject("Lawn");
    mask = &lawn.AddComponent<GroundMask>();
    mask->size = {20, 20};
    mask->OnCreate();  // fields set after AddComponent: size the grid again, as a loaded scene would
    GameObject& blade = engine->CreateObject("Blade");
    blade.GetTransform().SetPosition({0, brushHeight, -5});
    brush = &blade.AddComponent<GroundBrush>();
    brush->radius = radius;
    engine->Step(1.0f / 60);
  }
  /// Moves the brush along +Z at `speed` for `frames` frames of 1/60 s.
  void Roll(float speed, int frames) {
    // The brush moves before each step, so the frame sees the new place. At 6 m/s it goes 0.1 m a
    // frame; a speed of 0 just lets frames pass.
    for (int i = 0; i < frames; ++i) {
      Transform& t = brush->GetTransform();
      t.SetPosition(t.Position() + Vec3(0, 0, speed / 60));
      engine->Step(1.0f / 60);
    }
  }
};

}  // namespace

TEST(GroundMaskTest, ABrushMowsWhereItMovesFastEnoughNearThePlane) {
  struct Case {
    const char* name;
    float speed, height;
    bool mows;
  } cases[] = {
      {"rolling on the ground", 6, 0.3f, true},
      {"resting", 0, 0.3f, false},
      {"creeping under the least speed", 0.5f, 0.3f, false},
      {"flying above its reach", 6, 1.3f, false},
  };
  for (const Case& c : cases) {
    Lawn lawn(c.height);
    // Thirty frames at 6 m/s take the brush from z -5 to -2. The cell at z -4 lies on that path,
    // while x 1 and z -6 are each a full metre away from it, beyond the 0.5 m radius.
    lawn.Roll(c.speed, 30);
    EXPECT_EQ(lawn.mask->PaintedCells() > 0, c.mows) << c.name;
    if (!c.mows) continue;
    EXPECT_EQ(lawn.mask->CellAt({0, 0, -4}), 255) << "the path is mown";
    EXPECT_EQ(lawn.mask->CellAt({1, 0, -4}), 0) << "beside the blade it is not";
    EXPECT_EQ(lawn.mask->CellAt({0, 0, -6}), 0) << "nor behind where it started";
  }
}

TEST(GroundMaskTest, AFastStrokeLeavesNoGapsAndRowsRememberTheirChange) {
  Lawn lawn(0.3f);
  lawn.Roll(90, 4);  // 1.5 m a frame, three times the brush's width
  GroundMask& mask = *lawn.mask;
  // Each frame jumps 1.5 m while the brush reaches only 0.5 m to either side, so stamping it at
  // its four stops would leave gaps. The stretch between two positions has to be painted as well.
  for (float z = -5; z <= 1; z += 0.1f) EXPECT_EQ(mask.CellAt({0, 0, z}), 255) << "at z " << z;
  // The stroke ends at z 1 and reaches 0.5 m further, so 1.6 lies just outside it.
  EXPECT_EQ(mask.CellAt({0, 0, 1.6f}), 0);
  // Rows run along world Z, and the y of the two-dimensional origin holds the world z where the
  // first row begins.
  const int rowOfStart = int((-5 - mask.Origin().y) / mask.cellSize);
  EXPECT_GT(mask.RowVersion(rowOfStart), 0u);
  // A row keeps the mask's version from its latest change, so it can never be ahead of the mask.
  // Comparing the two tells which rows have changed since a given version.
  EXPECT_LE(mask.RowVersion(rowOfStart), mask.Version());
  EXPECT_EQ(mask.RowVersion(mask.Height() - 1), 0u) << "a row never painted has never changed";
  const std::uint64_t before = mask.Version();
  lawn.Roll(0, 3);
  EXPECT_EQ(mask.Version(), before) << "a resting brush changes nothing";

  // A cell size the grid cannot be made of is an error naming the object.
  auto engine = CreateEngine();
  GameObject& bad = engine->CreateObject("Bad Lawn");
  // Adding the component with its default cell size works; the error comes from making the grid
  // again after the size has been set to zero.
  GroundMask& m = bad.AddComponent<GroundMask>();
  m.cellSize = 0;
  try {
    m.OnCreate();
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("Bad Lawn"), std::string::npos) << e.what();
  }
}

namespace {

// Moves its virtual camera after all updates, before the rig runs.
class LateMover : public Behaviour {
 public:
  // Set this before the next step, as otherwise the object is sent to the origin.
  Vec3 to{0};
  void OnAfterAllUpdates() override { GetTransform().SetPosition(to); }
};

class RigTest : public RenderTest {
 protected:
  void SetUp() override {
    // A place away from the origin, so that a camera left alone can be told from one moved to a
    // default pose.
    camera = &NewCamera("Main", {1, 2, 3}, IdentityQuat());
    rig = &camera->GetGameObject().AddComponent<VirtualCameraRig>();
  }
  VirtualCamera& NewVirtual(const std::string& name, int priority, Vec3 at) {
    GameObject& o = engine->CreateObject(name);
    o.GetTransform().SetPosition(at);
    VirtualCamera& v = o.AddComponent<VirtualCamera>();
    // Written straight to the field and not through SetPriority, so among equal priorities the
    // order of creation decides until a test raises one.
    v.priority = priority;
    return v;
  }
  // Gives "-" when no virtual camera is live, so tests can compare names without checking for
  // null.
  std::string Live() {
    VirtualCamera* v = rig->LiveCamera();
    return v ? v->GetGameObject().Name() : "-";
  }
  Vec3 CameraAt() { return camera->GetTransform().Position(); }
  Camera* camera = nullptr;
  VirtualCameraRig* rig = nullptr;
};

}  // namespace

TEST_F(RigTest, LiveCameraFollowsPriorityThenRecency) {
  engine->Step(0.02f);
  EXPECT_EQ(Live(), "-");
  EXPECT_EQ(CameraAt(), Vec3(1, 2, 3));  // no virtual camera: the camera is left alone

  // Without blending a switch is complete in the frame that makes it, so the camera can be
  // compared with the live one after a single step.
  rig->blendTime = 0;
  VirtualCamera& a = NewVirtual("A", 10, {0, 0, 0});
  VirtualCamera& b = NewVirtual("B", 10, {10, 0, 0});
  VirtualCamera& c = NewVirtual("C", 5, {0, 10, 0});
  // The steps build on each other and cannot be reordered. B, for example, comes back with the 12
  // it had when disabled, and in the last step C wins with 1 over B's 0 only because A's object is
  // still inactive.
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* live;
  } steps[] = {
      {"tie at 10: the one enabled last", [] {}, "B"},
      {"A raised above", [&] { a.SetPriority(11); }, "A"},
      {"A lowered back to the tie: still the most recently raised", [&] { a.SetPriority(10); }, "A"},
      {"B set to its own value: not a raise", [&] { b.SetPriority(10); }, "A"},
      {"B raised above", [&] { b.SetPriority(12); }, "B"},
      {"B disabled", [&] { b.SetEnabled(false); }, "A"},
      {"A's object deactivated", [&] { a.GetGameObject().SetActive(false); }, "C"},
      {"B enabled again", [&] { b.SetEnabled(true); }, "B"},
      {"the trigger's switch: element 0 to 0, element 1 to 1", [&] { b.SetPriority(0); c.SetPriority(1); }, "C"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    engine->Step(0.02f);
    EXPECT_EQ(Live(), s.live);
    EXPECT_EQ(CameraAt(), rig->LiveCamera()->GetTransform().Position());
  }
  // A virtual camera moved in another after-all-updates step is followed in the same frame.
  LateMover& mover = c.GetGameObject().AddComponent<LateMover>();
  mover.to = {4, 5, 6};
  engine->Step(0.02f);
  EXPECT_EQ(CameraAt(), Vec3(4, 5, 6));
}

TEST_F(RigTest, SwitchBlendsWithEaseInOut) {
  VirtualCamera& a = NewVirtual("A", 10, {0, 0, 0});
  // No blend time is set here, so the default of half a second applies, which is four steps of
  // 0.125 s.
  VirtualCamera& b = NewVirtual("B", 5, {8, 0, 0});
  b.GetTransform().SetRotation(AngleAxis(90, {0, 1, 0}));
  engine->Step(0.125f);
  EXPECT_EQ(CameraAt(), Vec3(0));  // the first virtual camera is taken at once
  b.SetPriority(20);
  a.GetTransform().SetPosition({-100, 0, 0});  // the blend starts from where the view was, not from A's new pose
  // The curve is cubic: 4t³ in the first half and 1 - 4(1 - t)³ in the second. At 0.125 s t is
  // 0.25, which gives 0.0625, so the camera is at x 0.5 and turned 5.625 degrees.
  struct Sample {
    float elapsed;
    float eased;  // ease-in-out of elapsed / 0.5
  } samples[] = {{0.125f, 0.0625f}, {0.25f, 0.5f}, {0.375f, 0.9375f}, {0.5f, 1}};
  for (const Sample& s : samples) {
    engine->Step(0.125f);
    SCOPED_TRACE(s.elapsed);
    // Starting from A's new place would put the first sample near x -93 instead of 0.5.
    EXPECT_NEAR(CameraAt().x, 8 * s.eased, 1e-4f);
    EXPECT_NEAR(Angle(camera->GetTransform().Rotation(), IdentityQuat()), 90 * s.eased, 0.05f);
    EXPECT_EQ(Live(), "B");
  }
  EXPECT_FALSE(rig->IsBlending());
  // With the blend over, the camera takes the live one's pose directly, so even a jump shows in
  // full on the next frame.
  b.GetTransform().SetPosition({9, 9, 9});
  engine->Step(0.125f);
  EXPECT_EQ(CameraAt(), Vec3(9, 9, 9));
}
