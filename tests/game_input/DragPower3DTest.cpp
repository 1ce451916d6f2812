// The pull-back launcher: a press on the ball starts the line, each held frame measures the pull
// (against the aim point of the frame before), aims and draws, and the release kicks the ball the
// opposite way of the pull; after every frame the camera may follow and the line's end shades.
#include "WidgetFixture.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/input/DragPower3D.h"

namespace inputtest {
namespace {

constexpr int kGroundLayer = 6;
constexpr float kMass = 2;
constexpr float kPower = 10;
const Color kStart{1, 0, 0, 1};
const Color kEnd{0, 0.5f, 1, 0};

// A camera 12 units above the origin looking straight down (screen up is world +z), an 8 by 8 floor
// on the ground layer whose top is at y = 0, and a weightless ball floating at (0, 1, 0) so nothing
// but the launcher moves it.
class Launcher : public WidgetFixture {
 protected:
  DragPower3D* launcher = nullptr;
  Rigidbody* body = nullptr;
  LineRenderer* line = nullptr;
  Transform* ball = nullptr;
  const Vec3 cameraAt{0, 12, 0};

  void SetUp() override {
    StartEngine(cameraAt, Vec3(90, 0, 0));
    GameObject& floor = engine->CreateObject("Floor");
    floor.SetLayer(kGroundLayer);
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.GetTransform().SetLocalScale({8, 1, 8});
    floor.AddComponent<BoxCollider>();

    GameObject& ballObject = engine->CreateObject("Ball");
    ballObject.GetTransform().SetPosition({0, 1, 0});
    body = &ballObject.AddComponent<Rigidbody>();
    body->mass = kMass;
    body->useGravity = false;
    ballObject.AddComponent<SphereCollider>();
    line = &ballObject.AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetEnabled(false);
    launcher = &ballObject.AddComponent<DragPower3D>();
    launcher->groundLayers.value = 1 << kGroundLayer;
    launcher->power = kPower;
    launcher->StartColor = kStart;
    launcher->EndColor = kEnd;
    ball = &ballObject.GetTransform();
    Frame();
  }

  /// The screen point over a point of the floor.
  Vec2 Over(float x, float z) const { return ScreenOf({x, 0, z}); }
  Vec2 OverBall() const { return ScreenOf(ball->Position()); }

  void PressOnBall() {
    Press(OverBall());
    Frame();
  }
  /// Moves the pointer and runs `frames` held frames there.
  void HoldAt(Vec2 at, int frames = 1) {
    MoveTo(at);
    Frame(frames);
  }
  void ReleaseAt(Vec2 at) {
    Release(at);
    Frame();
  }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectColor(const Color& actual, const Color& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4);
  EXPECT_NEAR(actual.g, expected.g, 1e-4);
  EXPECT_NEAR(actual.b, expected.b, 1e-4);
  EXPECT_NEAR(actual.a, expected.a, 1e-4);
}

TEST_F(Launcher, APullOfTwoUnitsDrawsTheLineAFrameBehindAndKicksWithTwentyTheOtherWay) {
  PressOnBall();
  EXPECT_TRUE(line->Enabled());
  ExpectNear(line->GetPosition(0), {0, 1, 0});

  // First held frame: the pull is measured against the aim point left from before (the origin).
  HoldAt(Over(0, -2));
  ExpectNear(line->GetPosition(1), {0, 0, 0});
  ExpectColor(line->endColor, Lerp(kStart, kEnd, 1.0f / 3));

  // Second: against this pull's aim point, at the ball's height.
  HoldAt(Over(0, -2));
  ExpectNear(line->GetPosition(1), {0, 1, -2});
  ExpectColor(line->startColor, kStart);
  ExpectColor(line->endColor, Lerp(kStart, kEnd, 2.0f / 3));

  ReleaseAt(Over(0, -2));
  ExpectNear(body->Velocity(), Vec3(0, 0, 2 * kPower) / kMass);  // an impulse: the mass counts
  EXPECT_FALSE(line->Enabled());
  ExpectNear(camera->GetTransform().Position(), cameraAt);  // not following unless asked

  // The end colour is worked out every frame, shown or not.
  launcher->EndColor = kStart;
  Frame();
  ExpectColor(line->endColor, kStart);
}

TEST_F(Launcher, TheReleaseAimsWithThisFramesRayButPullsWithThePreviousOnes) {
  PressOnBall();
  HoldAt(Over(0, -2), 2);   // a settled pull of 2 units behind the ball
  HoldAt(Over(1, 0));       // one frame 1 unit to its right
  ReleaseAt(Over(1, 0));
  ExpectNear(body->Velocity(), Vec3(-2 * kPower, 0, 0) / kMass);
}

TEST_F(Launcher, BeyondTheCapThePowerStopsAndTheLineEndKeepsItsLastDepth) {
  PressOnBall();
  HoldAt(Over(0, -2), 2);
  HoldAt(Over(4, -3));  // 5 units from the ball; this frame still measures the pull of 2
  line->startColor = {0, 1, 0, 1};
  HoldAt(Over(4, -3));

  ExpectNear(line->GetPosition(1), {4, 1, -2});  // x and y of the aim point, z of the last pull within the cap
  ExpectColor(line->startColor, {0, 1, 0, 1});
  ExpectColor(line->endColor, kEnd);
  ReleaseAt(Over(4, -3));
  ExpectNear(body->Velocity(), Vec3(-0.8f, 0, 0.6f) * (3 * kPower) / kMass);
}

TEST_F(Launcher, AReleaseBeforeAnyHeldFrameReusesTheLastPull) {
  PressOnBall();
  ReleaseAt(OverBall());
  EXPECT_EQ(body->Velocity(), Vec3(0));  // the very first pull: no power, no direction

  PressOnBall();
  HoldAt(Over(0, -2), 2);
  ReleaseAt(Over(0, -2));
  body->SetVelocity(Vec3(0));

  PressOnBall();
  ReleaseAt(OverBall());
  ExpectNear(body->Velocity(), Vec3(0, 0, 2 * kPower) / kMass);
}

TEST_F(Launcher, APressOffTheBallStartsNothing) {
  Press(Over(2, 2));
  Frame();
  HoldAt(Over(0, -2), 2);
  ReleaseAt(Over(0, -2));
  EXPECT_FALSE(line->Enabled());
  EXPECT_EQ(body->Velocity(), Vec3(0));
  ExpectColor(line->endColor, kStart);  // no pull was measured
}

TEST_F(Launcher, OffTheGroundTheAimPointStaysAndTheDirectionFollowsTheBall) {
  PressOnBall();
  HoldAt(Over(0, -2), 2);
  const Vec2 offTheFloor{540, 1900};  // beyond the floor's far edge
  ball->SetPosition({2, 1, -2});      // the aim point is now 2 units to the ball's left
  HoldAt(offTheFloor);
  ExpectNear(line->GetPosition(0), {0, 1, 0});  // the line still starts where the ball was pressed
  ExpectNear(line->GetPosition(1), {0, 1, -2});
  ReleaseAt(offTheFloor);
  ExpectNear(body->Velocity(), Vec3(2 * kPower, 0, 0) / kMass);
}

TEST_F(Launcher, AFollowingCameraSitsAtTheOffsetFromTheBallAfterEveryFrame) {
  launcher->CameraFollowBall = true;
  const Quat turn = camera->GetTransform().Rotation();
  body->SetVelocity({3, 0, 4});
  for (int i = 0; i < 5; ++i) {
    Frame();
    ExpectNear(camera->GetTransform().Position(), ball->Position() + Vec3(0, 7, -15));
  }
  EXPECT_GT(ball->Position().x, 0.2f);
  EXPECT_EQ(camera->GetTransform().Rotation(), turn);
}

}  // namespace
}  // namespace inputtest
