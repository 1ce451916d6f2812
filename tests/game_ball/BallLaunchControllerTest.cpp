// The ball's own steps after all updates: dead stop when slow, giving up the aim while moving, one
// after-shot report per launch, game over and final ramp closing input, the ramp slowdown, the
// trail of a ball that is not aimed, and a ball in a scene that lacks the pieces it talks to.
#include "BallFixture.h"

#include <sstream>

#include "engine/physics3d/BoxCollider.h"
#include "game/common/EventTrace.h"
#include "game/flow/Gamemanager.h"

namespace balltest {
namespace {

struct SpeedCase {
  const char* name;
  bool closest;
  float speed;
  bool stopped;
};

class BallSpeed : public BallFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(BallSpeed, PendingBallAtOrBelowStopVelocityStopsDeadElseGivesUpTheAim) {
  const SpeedCase& c = GetParam();
  Build({.closest = c.closest});
  ball->Shoot(Vec3(0, 0, -1));  // pending; the speed is set below
  trail->Pause();
  body->SetVelocity(Vec3(c.speed, 0, 0));
  body->SetAngularVelocity(Vec3(0, 3, 0));
  Frame();
  if (c.stopped) {
    EXPECT_EQ(body->Velocity(), Vec3(0));
    EXPECT_EQ(body->AngularVelocity(), Vec3(0));
    EXPECT_TRUE(ball->_isIdle);
    EXPECT_EQ(ball->IsClosestBall(), c.closest);
    EXPECT_FALSE(trail->IsPlaying());
  } else {
    EXPECT_NEAR(Length(body->Velocity()), c.speed, 1e-5);
    EXPECT_FALSE(ball->_isIdle);
    EXPECT_FALSE(ball->IsClosestBall());
    EXPECT_TRUE(trail->IsPlaying());
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, BallSpeed,
                         ::testing::Values(SpeedCase{"atThreshold", true, 2.5f, true},
                                           SpeedCase{"justAbove", true, 2.6f, false},
                                           SpeedCase{"exactlyZero", true, 0.0f, false},
                                           SpeedCase{"slowButNotAimed", false, 1.0f, true},
                                           SpeedCase{"fast", true, 40.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BallFixture, SlowIdleBallWithoutAPendingLaunchIsStoppedButKeepsTheAim) {
  Build();
  body->SetVelocity(Vec3(0, 0, 2));
  Frame();
  EXPECT_EQ(body->Velocity(), Vec3(0));
  EXPECT_TRUE(ball->IsClosestBall());
  body->SetVelocity(Vec3(0, 0, 9));  // fast but not launched: nothing changes
  Frame();
  EXPECT_TRUE(ball->IsClosestBall());
  EXPECT_FALSE(trail->IsPlaying());
}

TEST_F(BallFixture, AfterShotCheckIsRaisedOncePerLaunchWhenTheBallRestsAndIsClosest) {
  Build();
  // What the follower does every frame once the ball it follows has slowed down.
  auto followerFrames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ball->IsClosestBall(true);
      Frame();
    }
  };
  Press({500, 900});
  Frame();
  Release();
  Frame(5);  // launched at 10 units/s: not the closest ball any more, a check started every frame
  EXPECT_FALSE(ball->IsClosestBall());
  body->SetVelocity(Vec3(0, 0, 1));
  Frame(30);  // stopped dead but never handed the aim: every check finds nothing to report
  EXPECT_TRUE(ball->_isIdle);
  EXPECT_EQ(probe->checks, 0);

  followerFrames(1);
  EXPECT_EQ(probe->checks, 1);  // a check scheduled 0.3 s earlier fires now
  followerFrames(40);
  EXPECT_EQ(probe->checks, 1);  // the other checks that come due stay silent

  // The next launch gets its own report.
  Press({500, 900});
  Frame();
  Release();
  Frame(3);
  body->SetVelocity(Vec3(0, 0, 1));
  Frame();
  followerFrames(40);
  EXPECT_EQ(probe->checks, 2);
}

// The after-shot check waits 0.3 s: a launched ball that comes to rest at once, as the aimed ball,
// is reported in the first frame that starts 0.3 s after the frame of its launch.
TEST_F(BallFixture, AfterShotCheckComesThreeTenthsOfASecondAfterTheLaunch) {
  Build();
  Press({500, 900});
  Frame();
  Release();
  Frame();
  const double launch = engine->GetTime().TimeSinceStart();
  ASSERT_FALSE(ball->_isIdle);
  body->SetVelocity(Vec3(0, 0, 1));  // slow at once: stopped dead in the next frame
  Frame();
  ASSERT_TRUE(ball->_isIdle);
  double reported = -1;
  for (int i = 0; i < 60 && reported < 0; ++i) {
    ball->IsClosestBall(true);  // handed the aim after every frame, as the follower does
    Frame();
    if (probe->checks > 0) reported = engine->GetTime().TimeSinceStart();
  }
  ASSERT_GT(reported, 0);
  EXPECT_GE(reported - launch, 0.3 - 1e-4);
  EXPECT_LT(reported - launch, 0.3 + kFrame - 1e-4);
  EXPECT_EQ(probe->checks, 1);
}

TEST_F(BallFixture, AfterGameOverTheClosestBallIgnoresInputButKeepsPassingItsPivot) {
  Build();
  hub->GameOver();
  const int before = probe->passes;
  Press({500, 900});
  Frame();
  MoveTo({600, 900});
  Frame();
  Release();
  Frame();
  EXPECT_FALSE(pad->istouchpadactive);
  EXPECT_TRUE(ball->_isIdle);
  EXPECT_EQ(body->Velocity(), Vec3(0));
  EXPECT_EQ(probe->passes - before, 3);
  EXPECT_EQ(probe->lastPivot, &pivot->GetGameObject());
}

// A launch that would give the ball no velocity is no launch: the ball stays idle and aimed, nothing
// is left pending, and the next drag launches it. (Left pending at speed 0, a ball is never stopped
// and never takes input again.)
struct NoVelocityCase {
  const char* name;
  Vec3 tip;
  bool padOffAtRelease;
  bool tapInOneFrame;
};

class NoVelocityLaunch : public BallFixture, public ::testing::WithParamInterface<NoVelocityCase> {};

TEST_P(NoVelocityLaunch, LeavesTheBallIdleAndTheNextDragLaunchesIt) {
  const NoVelocityCase& c = GetParam();
  Build({.tip = c.tip});
  Press({500, 900});
  if (c.tapInOneFrame) {
    Release();
  } else {
    Frame();
    if (c.padOffAtRelease) pad->DeactivateTouchpad();
    Release();
  }
  Frame();
  EXPECT_TRUE(ball->_isIdle);
  EXPECT_EQ(body->Velocity(), Vec3(0));
  EXPECT_FALSE(trail->IsPlaying());
  EXPECT_FALSE(blade->onIsSpinning());
  EXPECT_FALSE(pad->istouchpadactive);
  Frame(30);
  EXPECT_TRUE(ball->IsClosestBall());
  EXPECT_EQ(probe->checks, 0);  // nothing pending, so no failed launch is counted

  pivot->GetChild(1)->SetLocalPosition(Vec3(0, 0, 1));
  Press({500, 900});
  Frame();
  ASSERT_TRUE(pad->istouchpadactive);
  Release();
  Frame();
  EXPECT_FALSE(ball->_isIdle);
  EXPECT_NEAR(Length(body->Velocity()), 10.0f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Ways, NoVelocityLaunch,
                         ::testing::Values(NoVelocityCase{"tapInOneFrame", {0, 0, 1}, false, true},
                                           NoVelocityCase{"releaseWithThePadOff", {0, 0, 1}, true, false},
                                           NoVelocityCase{"tipAtTheBallsCentre", {0, 0, 0}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RampCase {
  const char* name;
  std::vector<std::string> triggerTags;
  float speedAfter;
  int cameraEvents;
};

class BallRamp : public BallFixture, public ::testing::WithParamInterface<RampCase> {};

TEST_P(BallRamp, RampTriggerDividesTheVelocityByFiveAfterAFifthOfASecond) {
  const RampCase& c = GetParam();
  Build({.closest = false});
  for (const std::string& tag : c.triggerTags) {
    GameObject& ramp = engine->CreateObject("Ramp");
    ramp.SetTag(tag);
    auto& box = ramp.AddComponent<BoxCollider>();
    box.size = Vec3(50, 4, 4);
    box.SetTrigger(true);
  }
  body->SetVelocity(Vec3(100, 0, 0));
  Frame(9);  // 0.18 s: the contact came in the first frame, the wait is not over
  EXPECT_NEAR(Length(body->Velocity()), 100.0f, 1e-3);
  EXPECT_EQ(probe->cameraSpeedChanges, 0);
  Frame(2);
  EXPECT_NEAR(Length(body->Velocity()), c.speedAfter, 1e-3);
  EXPECT_EQ(probe->cameraSpeedChanges, c.cameraEvents);
  if (c.cameraEvents > 0) {
    EXPECT_EQ(probe->lastCameraSpeed, 20.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Ramps, BallRamp,
                         ::testing::Values(RampCase{"one", {"Ramp"}, 20.0f, 1},
                                           RampCase{"two", {"Ramp", "Ramp"}, 4.0f, 2},
                                           RampCase{"otherTag", {"Lava"}, 100.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BallFixture, TrailOfABallThatStartsUnaimedFreezesAfterOnePointThreeSeconds) {
  Build({.closest = false});
  ball->PlayParticle();
  Frame(64);  // 1.28 s
  EXPECT_TRUE(trail->IsPlaying());
  Frame(2);
  EXPECT_TRUE(trail->IsPaused());
}

TEST_F(BallFixture, SceneWithoutHubPadOrEventSystemLogsEachOnceAndKeepsRunning) {
  Build({.withTouchPad = false, .withEventSystem = false, .withHub = false});
  LogCapture log;
  for (int i = 0; i < 2; ++i) {
    Press({500, 900});
    Frame();
    Release();
    Frame();
  }
  body->SetVelocity(Vec3(0, 0, 1));  // comes to rest; its report has no hub to go to
  Frame();
  ball->IsClosestBall(true);
  Frame(40);
  EXPECT_EQ(LinesWith(log, "no touch pad"), 1);
  EXPECT_EQ(LinesWith(log, "no interface event system"), 1);
  EXPECT_EQ(LinesWith(log, "no event hub"), 1);
  EXPECT_TRUE(ball->_isIdle);
}

TEST_F(BallFixture, BallWithoutABodyLogsOnceAndStillTakesItsLaunch) {
  Build();
  LogCapture log;
  engine->DestroyImmediate(*body);
  Press({500, 900});
  Frame();
  Release();
  Frame(3);
  EXPECT_FALSE(ball->_isIdle);
  EXPECT_EQ(LinesWith(log, "has no Rigidbody"), 1);
}

// The events of one launch, frame by frame. The release is announced in the per-frame steps, before
// the launched ball hands over its pivot one last time after all updates; the report comes from a
// timed check, which runs before the after-all-updates steps, so a game over it leads to already
// closes input in that same frame.
TEST_F(BallFixture, EventsOfOneLaunchComeInFrameOrder) {
  Build();
  std::ostringstream out;
  engine->AddSystem(std::make_unique<EventTrace>(out));
  engine->CreateObject("Gamemanager").AddComponent<Gamemanager>().allowedFails = 1;
  auto framesOf = [&](auto&& step) {
    out.str("");
    step();
    std::vector<std::string> events;
    std::istringstream in(out.str());
    for (std::string frame, number, event, rest; in >> frame >> number >> event && std::getline(in, rest);)
      events.push_back(event);
    return events;
  };
  Press({500, 900});
  Frame();
  Release();
  EXPECT_EQ(framesOf([&] { Frame(); }), (std::vector<std::string>{"OnFirstShot", "OnPassClosestBall"}));
  EXPECT_TRUE(framesOf([&] { Frame(5); }).empty());  // moving: no longer the aimed ball

  body->SetVelocity(Vec3(0, 0, 1));
  Frame(30);  // stopped dead; the checks find it not aimed
  Press({500, 900});
  ball->IsClosestBall(true);  // handed the aim, as the follower does
  EXPECT_EQ(framesOf([&] { Frame(); }),
            (std::vector<std::string>{"OnCheckAfterShoot", "OnGameOver", "OnPassClosestBall"}));
  EXPECT_FALSE(pad->istouchpadactive);  // held and idle, but the game is over
}

// A sleeping ball that is not aimed has nothing to do after all updates; handed the aim, it passes
// its pivot in that same frame, and it is back to resting only once it is no longer the aimed ball.
TEST_F(BallFixture, ASleepingBallHandedTheAimPassesItsPivotTheSameFrame) {
  Build({.closest = false});
  for (int i = 0; i < 300 && !ball->IsResting(); ++i) Frame();
  ASSERT_TRUE(body->IsSleeping());
  ASSERT_TRUE(ball->IsResting());
  EXPECT_EQ(probe->passes, 0);
  ball->IsClosestBall(true);
  Frame();
  EXPECT_EQ(probe->passes, 1);
  Frame(3);
  EXPECT_EQ(probe->passes, 4) << "the aimed ball passes its pivot every frame, asleep or not";
  ball->IsClosestBall(false);
  Frame(3);
  EXPECT_EQ(probe->passes, 4);
  EXPECT_TRUE(ball->IsResting());
}

}  // namespace
}  // namespace balltest
