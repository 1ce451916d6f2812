// Aiming and launching through the touch pad: the drag turns the aimed pivot, the release launches
// the ball toward its tip, and the pad works in the per-frame step before the ball's own step.
#include <optional>

#include "BallFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"

namespace balltest {
namespace {

struct DragCase {
  const char* name;
  Vec2 from;
  Vec2 to;
  float degrees;
};

class TouchPadDrag : public BallFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(TouchPadDrag, TurnsThePivotByHorizontalMovementTimesSpeedTimesFrameTime) {
  const DragCase& c = GetParam();
  Build();
  Press(c.from);
  Frame();  // the idle, closest ball switches the pad on and hands over its pivot
  ASSERT_TRUE(pad->istouchpadactive);
  EXPECT_EQ(pad->Rotatable.Get(), pivot);
  MoveTo(c.to);
  Frame();
  EXPECT_NEAR(PivotYaw(), c.degrees, 1e-3);
  EXPECT_TRUE(pivot->GetGameObject().ActiveSelf());
  EXPECT_EQ(pad->lastMousePosition, c.to);
}

INSTANTIATE_TEST_SUITE_P(Drags, TouchPadDrag,
                         ::testing::Values(DragCase{"right100", {500, 900}, {600, 900}, 20.0f},
                                           DragCase{"left100", {500, 900}, {400, 900}, -20.0f},
                                           DragCase{"vertical", {500, 900}, {500, 1200}, 0.0f},
                                           DragCase{"diagonal", {500, 900}, {550, 500}, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// After a launch the next drag turns the aim by its own movement only, wherever it starts: a press in
// the middle of the screen does not swing the aim before the finger moves.
TEST_F(BallFixture, EachDragAfterAReleaseMeasuresFromWhereItStarts) {
  Build();
  Press({500, 900});
  Frame();
  MoveTo({600, 900});
  Frame();
  Release();
  Frame();
  EXPECT_FALSE(pad->istouchpadactive);
  EXPECT_EQ(pad->lastMousePosition, Vec2(0));
  EXPECT_FALSE(pivot->GetGameObject().ActiveSelf());

  for (float start : {540.0f, 5.0f, 1075.0f}) {
    SCOPED_TRACE(start);
    pad->ActivateTouchpad();
    const float before = PivotYaw();
    Press({start, 300});
    Frame();
    EXPECT_NEAR(PivotYaw(), before, 1e-3);  // not moved yet: no turn
    MoveTo({start - 50, 300});
    Frame();
    EXPECT_NEAR(PivotYaw() - before, -10.0f, 1e-3);  // -50 px x 10 x 0.02 s
    Release();
    Frame();
  }
}

// The level's first drag is measured from its own press too, wherever the pointer was at the level's
// first frame (a phone reports (0, 0) until the first touch; a mouse rests anywhere): a first press held
// still turns nothing, and the first movement turns by itself only.
TEST_F(BallFixture, TheFirstDragOfALevelMeasuresFromItsOwnPress) {
  struct Case {
    Vec2 atFirstFrame;
    float pressX;
  };
  const Case cases[] = {{{0, 0}, 300}, {{0, 0}, 540}, {{540, 700}, 300}, {{1000, 100}, 20}, {{20, 1800}, 1075}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.atFirstFrame.x) + " -> " + std::to_string(c.pressX));
    Build();
    MoveTo(c.atFirstFrame);
    Frame();  // the level's first frame
    Press({c.pressX, 900});
    Frame();  // the ball switches the pad on
    ASSERT_TRUE(pad->istouchpadactive);
    Frame(3);  // held still
    EXPECT_NEAR(PivotYaw(), 0.0f, 1e-3);
    MoveTo({c.pressX + 25, 900});
    Frame();
    EXPECT_NEAR(PivotYaw(), 5.0f, 1e-3);  // 25 px x 10 x 0.02 s
    TearDown();
    SetUp();
  }
}

// A release and a new press in one frame: the new drag starts at that press.
TEST_F(BallFixture, ADragStartedInTheFrameOfAReleaseMeasuresFromItsPress) {
  Build();
  Press({500, 900});
  Frame();
  Queue(InputEvent::Kind::Release, {600, 900});
  Press({700, 900});
  Frame();
  const float before = PivotYaw();
  pad->ActivateTouchpad();
  MoveTo({750, 900});
  Frame();
  EXPECT_NEAR(PivotYaw() - before, 10.0f, 1e-3);  // 50 px from the press at 700
}

struct LaunchCase {
  const char* name;
  float mass;
  Vec3 tip;
  float dragPixels;
};

class TouchPadLaunch : public BallFixture, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(TouchPadLaunch, ReleaseAddsShotPowerTowardTheTipWhateverTheMass) {
  const LaunchCase& c = GetParam();
  Build({.mass = c.mass, .tip = c.tip});
  Press({500, 900});
  Frame();
  MoveTo({500 + c.dragPixels, 900});
  Frame();
  Release();
  Frame();

  const float turn = c.dragPixels * 10 * kFrame;
  const Vec3 towardTip = AngleAxis(turn, Vec3(0, 1, 0)) * c.tip;
  const Vec3 expected = Normalized(towardTip) * 10.0f;
  const Vec3 v = body->Velocity();
  EXPECT_NEAR(v.x, expected.x, 1e-4);
  EXPECT_NEAR(v.y, expected.y, 1e-4);
  EXPECT_NEAR(v.z, expected.z, 1e-4);

  // The launch is pending: aim hidden, pad off, trail and blade started.
  EXPECT_FALSE(ball->_isIdle);
  EXPECT_FALSE(pad->istouchpadactive);
  EXPECT_FALSE(arrow->ActiveSelf());
  EXPECT_TRUE(trail->IsPlaying());
  EXPECT_TRUE(blade->onIsSpinning());
}

INSTANTIATE_TEST_SUITE_P(Launches, TouchPadLaunch,
                         ::testing::Values(LaunchCase{"straight", 1, {0, 0, 1}, 0},
                                           LaunchCase{"turned", 1, {0, 0, 1}, 100},
                                           LaunchCase{"heavyFarTip", 25, {0, 0, 3}, -150},
                                           LaunchCase{"raisedTip", 0.2f, {0, 1, 1}, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BallFixture, SelectedInterfaceElementStopsAimingButNotTheLaunch) {
  Build();
  Press({500, 900});
  Frame();
  ASSERT_TRUE(pad->istouchpadactive);
  pivot->GetGameObject().SetActive(false);
  eventSystem->SetSelectedGameObject(&engine->CreateObject("Button"));
  MoveTo({600, 900});
  Frame();
  EXPECT_NEAR(PivotYaw(), 0.0f, 1e-4);
  EXPECT_FALSE(pivot->GetGameObject().ActiveSelf());
  Release();
  Frame();
  EXPECT_NEAR(Length(body->Velocity()), 10.0f, 1e-4);
}

TEST_F(BallFixture, PadThatIsNeverSwitchedOnNeitherTurnsNorLaunches) {
  Build();
  hub->FinalRamp();  // closes the ball's input for the rest of the run
  Press({500, 900});
  Frame();
  EXPECT_FALSE(pad->istouchpadactive);
  EXPECT_EQ(pad->Rotatable.Get(), pivot);  // the closest ball still hands over its pivot
  MoveTo({700, 900});
  Frame();
  Release();
  Frame();
  EXPECT_NEAR(PivotYaw(), 0.0f, 1e-4);
  EXPECT_EQ(body->Velocity(), Vec3(0));
  EXPECT_TRUE(ball->_isIdle);  // no fallback launch either
}

TEST_F(BallFixture, ActivePadWithoutAUsablePivotLogsOnceAndLaunchesNothing) {
  Build({.withPivot = false});
  LogCapture log;
  pad->ActivateTouchpad();
  for (int i = 0; i < 2; ++i) {
    Press({500, 900});
    Frame();
    Release();
    Frame();
  }
  EXPECT_EQ(LinesWith(log, "without an aim pivot"), 1);
  EXPECT_EQ(LinesWith(log, "no aim pivot at child 1"), 1);

  // A pivot that is not under a ball, and a pivot under a ball but without a tip.
  GameObject& loose = engine->CreateObject("LoosePivot");
  engine->CreateObject("A", loose.GetTransform());
  engine->CreateObject("B", loose.GetTransform());
  pad->UpdateClosetBall(&loose);
  pad->ActivateTouchpad();
  Press({500, 900});
  Frame();
  Release();
  Frame();
  EXPECT_EQ(LinesWith(log, "has no parent with a BallLaunchController"), 1);

  GameObject& tipless = engine->CreateObject("TiplessPivot", ball->GetTransform());
  pad->UpdateClosetBall(&tipless);
  pad->ActivateTouchpad();
  Press({500, 900});
  Frame();
  Release();
  Frame();
  EXPECT_EQ(LinesWith(log, "has no aim tip at child 1"), 1);
  EXPECT_EQ(body->Velocity(), Vec3(0));
}

// A frame can carry a release and then a new press (a quick re-touch): the button reads held and
// released at once. The pad aims first and releases second, so that frame's drag still turns the
// pivot before the launch, and the launch goes out along the turned aim.
TEST_F(BallFixture, AFrameThatIsHeldAndReleasedTurnsBeforeItLaunches) {
  Build();
  Press({500, 900});
  Frame();
  ASSERT_TRUE(pad->istouchpadactive);
  Queue(InputEvent::Kind::Release, {600, 900});
  Press({600, 900});
  Frame();
  EXPECT_NEAR(PivotYaw(), 20.0f, 1e-3);  // 100 px x 10 x 0.02 s, turned before the launch
  const Vec3 expected = AngleAxis(20.0f, Vec3(0, 1, 0)) * Vec3(0, 0, 10);
  const Vec3 v = body->Velocity();
  EXPECT_NEAR(v.x, expected.x, 1e-4);
  EXPECT_NEAR(v.z, expected.z, 1e-4);
  EXPECT_FALSE(pad->istouchpadactive);
  EXPECT_FALSE(pivot->GetGameObject().ActiveSelf());
  EXPECT_EQ(pad->lastMousePosition, Vec2(0));
}


// A resting ball handed over with the pointer up has its aim turned along the view on the ground: the
// live virtual camera's (where a blend in progress is heading), else the main camera's. An aim already
// along the view, or a view straight down, is left exactly as it is.
struct ViewCase {
  const char* name;
  Vec3 mainCamera;                     // Euler degrees
  std::optional<Vec3> virtualCamera;  // the live one, if any
  float aimYaw;                        // where the aim points before the hand-over
  float expectedYaw;
  bool untouched;                      // the pivot's rotation is not written at all
};

class AimHandedAlongView : public BallFixture, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(AimHandedAlongView, TurnsTheHandedAimToTheView) {
  const ViewCase& c = GetParam();
  Build();
  GameObject& main = engine->CreateObject("Main Camera");
  main.SetTag("MainCamera");
  main.AddComponent<Camera>();
  main.GetTransform().SetRotation(EulerZXY(c.mainCamera));
  if (c.virtualCamera) {
    GameObject& live = engine->CreateObject("Live Camera");
    live.AddComponent<VirtualCamera>().priority = 1;
    live.GetTransform().SetRotation(EulerZXY(*c.virtualCamera));
    engine->CreateObject("Old Camera").AddComponent<VirtualCamera>().priority = 0;
  }
  pivot->SetLocalRotation(AngleAxis(c.aimYaw, Vec3(0, 1, 0)));
  const Quat before = pivot->LocalRotation();
  Frame();
  ASSERT_EQ(pad->Rotatable.Get(), pivot);
  EXPECT_NEAR(PivotYaw(), c.expectedYaw, 1e-3);
  if (c.untouched) {
    EXPECT_EQ(pivot->LocalRotation(), before);
  }
  Frame(3);  // handed over again every frame: turned once only
  EXPECT_NEAR(PivotYaw(), c.expectedYaw, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Views, AimHandedAlongView,
    ::testing::Values(ViewCase{"mainCameraTurned", {32, 90, 0}, {}, 0, 90, false},
                      ViewCase{"liveVirtualCameraBeforeTheBlendEnds", {32, 10, 0}, Vec3{32, -60, 0}, 0, -60, false},
                      ViewCase{"keptAimTurnedBack", {32, 0, 0}, {}, 75, 0, false},
                      ViewCase{"farBehind", {32, 150, 0}, {}, -20, 150, false},
                      ViewCase{"alreadyAlong", {32, 0, 0}, {}, 0, 0, true},
                      ViewCase{"withinATenthOfADegree", {32, 0.05f, 0}, {}, 0, 0, true},
                      ViewCase{"viewStraightDown", {90, 0, 0}, {}, 30, 30, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A hand-over under a held pointer keeps the aim (a drag may be under way); the same ball, handed over
// again once its launch has ended, is turned along the view again.
TEST_F(BallFixture, OnlyAHandOverWithThePointerUpIsTurnedAndEachLaunchEndsAHandOver) {
  Build();
  GameObject& main = engine->CreateObject("Main Camera");
  main.SetTag("MainCamera");
  main.AddComponent<Camera>();
  main.GetTransform().SetRotation(EulerZXY({32, 40, 0}));
  Press({500, 900});
  Frame();
  EXPECT_NEAR(PivotYaw(), 0.0f, 1e-4) << "held at the hand-over";
  MoveTo({550, 900});
  Frame();
  EXPECT_NEAR(PivotYaw(), 10.0f, 1e-3) << "the drag turns from where the aim was";
  Release();
  Frame();
  EXPECT_FALSE(ball->_isIdle);
  EXPECT_NEAR(PivotYaw(), 10.0f, 1e-3) << "not turned while its launch is under way";

  main.GetTransform().SetRotation(EulerZXY({32, -70, 0}));  // the view turned down the next stretch
  ball->Stop();
  ball->IsClosestBall(true);  // the camera hands it the aim again
  Frame();
  EXPECT_NEAR(PivotYaw(), -70.0f, 1e-3);
}
}  // namespace
}  // namespace balltest

namespace balltest {
namespace {

// Final ramp and game over close the balls' input step, not the pad: a pad switched on before them
// still launches at the next release.
TEST_F(BallFixture, APadAlreadyOnStillLaunchesAfterTheFinalRampOrGameOver) {
  for (const char* event : {"OnFinalRamp", "OnGameOver"}) {
    SCOPED_TRACE(event);
    Build();
    Press({500, 900});
    Frame();
    ASSERT_TRUE(pad->istouchpadactive);
    if (std::string(event) == "OnFinalRamp") hub->FinalRamp();
    else hub->GameOver();
    MoveTo({600, 900});
    Frame();
    Release();
    Frame();
    EXPECT_FALSE(ball->_isIdle);
    EXPECT_NEAR(Length(body->Velocity()), 10.0f, 1e-4);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace balltest
