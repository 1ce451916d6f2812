// The follower: which ball it follows and when it hands over the aim, its goals, how it moves, and
// the final camera move.
#include "game/camera/Follower.h"
#include "game/course/UpdateNewGoal.h"
#include "game_course/CourseScene.h"

using namespace coursetest;

namespace {

class FollowerTest : public CourseTest {
 protected:
  Follower* follower = nullptr;
  GameObject* goalA = nullptr;
  GameObject* goalB = nullptr;

  void SetUp() override {
    CourseTest::SetUp();
    goalA = &engine->CreateObject("GoalA");
    goalA->GetTransform().SetPosition(Vec3(0, 0, 10));
    goalB = &engine->CreateObject("GoalB");
    goalB->GetTransform().SetPosition(Vec3(0, 0, 40));
  }
  Follower& MakeFollower(Vec3 at, bool withGoals = true) {
    auto& camera = engine->CreateObject("Camera");
    camera.GetTransform().SetPosition(at);
    // Fields are set before the creation callback, as a scene file or a copy sets them.
    camera.SetActive(false);
    follower = &camera.AddComponent<Follower>();
    if (withGoals) follower->_goals = {goalA, goalB};
    camera.SetActive(true);
    return *follower;
  }
  /// A ball announced to the follower, at rest unless given a velocity.
  GameObject& Ball(const std::string& name, Vec3 at, Vec3 velocity = Vec3(0)) {
    auto& b = MakeBall(name, at, BallOptions{.identity = false, .controller = true});
    b.GetComponent<Rigidbody>()->SetVelocity(velocity);
    hub->NewBallCreated(&b);
    return b;
  }
  bool Closest(GameObject& b) { return b.GetComponent<BallLaunchController>()->IsClosestBall(); }
};

}  // namespace

TEST_F(FollowerTest, FollowsTheBallWithTheBestRecordLaterBallsWinningTies) {
  auto& f = MakeFollower(Vec3(0, 5, -10));
  auto& a = Ball("A", Vec3(0, 0, 4));   // 6 from the goal
  auto& b = Ball("B", Vec3(0, 6, 10));  // 6 from the goal too, announced later
  Frames(5);
  EXPECT_EQ(f.ClosestBall(), nullptr);  // waiting for the first release
  EXPECT_EQ(f.GetTransform().Position(), Vec3(0, 5, -10));

  hub->FirstShot();
  Frames(1);
  EXPECT_EQ(f.ClosestBall(), &b);
  // The followed ball leaves; the other stays just short of the record: no change.
  b.GetTransform().SetPosition(Vec3(0, 20, 10));
  a.GetTransform().SetPosition(Vec3(0, 0, 3.9f));
  Frames(3);
  EXPECT_EQ(f.ClosestBall(), &b);
  EXPECT_NEAR(f.ClosestBallDistance(), 6.0f, 1e-5f);
  a.GetTransform().SetPosition(Vec3(0, 0, 5));
  Frames(1);
  EXPECT_EQ(f.ClosestBall(), &a);
}

TEST_F(FollowerTest, HandsTheAimToTheFollowedBallOnlyOnceItIsSlowerThanStopVelocity) {
  auto& f = MakeFollower(Vec3(0, 5, -10));
  f.stopVelocity = 1;
  auto& aimed = Ball("Aimed", Vec3(0, 0, -30));
  aimed.GetComponent<BallLaunchController>()->IsClosestBall(true);
  auto& runner = Ball("Runner", Vec3(0, 0, 0), Vec3(0, 0, 5));
  hub->FirstShot();
  Frames(5);
  EXPECT_EQ(f.ClosestBall(), &runner);
  EXPECT_TRUE(Closest(aimed));
  EXPECT_FALSE(Closest(runner));

  runner.GetComponent<Rigidbody>()->SetVelocity(Vec3(0));
  Frames(1);
  EXPECT_TRUE(Closest(runner));
  EXPECT_FALSE(Closest(aimed));
}

TEST_F(FollowerTest, GoalUpdatesTakeTheListInOrderAndStopAtItsEnd) {
  auto& f = MakeFollower(Vec3(0));
  EXPECT_EQ(f.Goal(), goalA);
  std::vector<GameObject*> seen;
  for (int i = 0; i < 3; ++i) {
    hub->UpdateGoal();
    seen.push_back(f.Goal());
  }
  EXPECT_EQ(seen, (std::vector<GameObject*>{goalA, goalB, goalB}));

  // Without a list the goal is the object tagged goalTagName.
  goalB->SetTag("Goal");
  auto& tagged = MakeFollower(Vec3(0), false);
  EXPECT_EQ(tagged.Goal(), goalB);
}

TEST_F(FollowerTest, AGoalTriggerAdvancesTheGoalOnceForACrowdOfClones) {
  auto& f = MakeFollower(Vec3(0));
  auto& first = MakeTrigger("GoalTrigger1", Vec3(0, 0, 0), Vec3(3, 3, 3));
  first.AddComponent<UpdateNewGoal>();
  auto& second = MakeTrigger("GoalTrigger2", Vec3(20, 0, 0), Vec3(3, 3, 3));
  second.AddComponent<UpdateNewGoal>();
  auto crowd = [&](float x) {
    for (int i = 0; i < 5; ++i)
      MakeBall("Clone", Vec3(x, 0, float(i) * 0.3f - 0.6f), BallOptions{.tag = "Clone", .identity = false, .layout = false});
    Frames(3);
  };
  crowd(0);
  EXPECT_EQ(f.Goal(), goalA);  // the first update takes element 0 again
  crowd(20);
  EXPECT_EQ(f.Goal(), goalB);
}

TEST_F(FollowerTest, MovesAtMostSpeedTimesFrameTimeAndArrivesExactly) {
  auto& f = MakeFollower(Vec3(0, 0, -10));
  auto& ball = Ball("Far", Vec3(30, 0, 9));
  hub->FirstShot();
  std::vector<float> steps;
  Vec3 last = f.GetTransform().Position();
  for (int i = 0; i < 40; ++i) {
    Frames(1, 0.05f);
    const Vec3 now = f.GetTransform().Position();
    steps.push_back(glm::distance(now, last));
    last = now;
  }
  for (float s : steps) EXPECT_LE(s, 1.0f + 1e-5f);
  EXPECT_NEAR(steps.front(), 1.0f, 1e-5f);
  EXPECT_EQ(f.GetTransform().Position(), Vec3(30, 0, -10));  // z kept while following in x and y
  (void)ball;
}

namespace {
struct FollowCase {
  const char* name;
  bool forward;
  bool finalFollow;
  float fixedX;
  float fixedZ;
  Vec3 expected;  // from (0, 5, -10) toward a ball at (4, 1, 7)
};
class FollowRules : public FollowerTest, public ::testing::WithParamInterface<FollowCase> {};
}  // namespace

TEST_P(FollowRules, TargetPointFollowsTheWayOfFollowing) {
  const FollowCase& c = GetParam();
  auto& f = MakeFollower(Vec3(0, 5, -10));
  f._followFoward = c.forward;
  f.fixedPosition = c.fixedX;
  f.fixedPositionZ = c.fixedZ;
  Ball("Ball", Vec3(4, 1, 7));
  hub->FirstShot();
  if (c.finalFollow) hub->ChangeFollowingMethod();
  Frames(100);
  const Vec3 at = f.GetTransform().Position();
  EXPECT_NEAR(glm::distance(at, c.expected), 0.0f, 1e-4f) << at.x << " " << at.y << " " << at.z;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FollowRules,
    ::testing::Values(FollowCase{"SideView", false, false, 0, 0, Vec3(4, 1, -10)},
                      FollowCase{"SideViewFinalHasNoEffect", false, true, 9, 0, Vec3(4, 1, -10)},
                      FollowCase{"Forward", true, false, 9, 0, Vec3(4, 5, 7)},
                      FollowCase{"FinalFixedX", true, true, 9, 0, Vec3(9, 1, 7)},
                      FollowCase{"FinalFixedZ", true, true, 0, -3, Vec3(4, 1, -3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FollowerTest, FinalCamGlidesToTheTargetInOneSecondAndIgnoresTheBalls) {
  auto& f = MakeFollower(Vec3(0, 5, -10));
  auto& ball = Ball("Ball", Vec3(0, 0, 8), Vec3(0, 0, 5));
  hub->FirstShot();
  Frames(5);
  auto& target = engine->CreateObject("CameraTarget");
  target.GetTransform().SetPosition(Vec3(10, 5, 20));
  const Vec3 start = f.GetTransform().Position();
  hub->FinalCam(&target);
  hub->CameraSpeedChange(100);
  Frames(25);  // 0.5 s: the tween moves from the first frame after the raise
  const Vec3 half = start + 0.5f * (Vec3(10, 5, 20) - start);
  EXPECT_NEAR(glm::distance(f.GetTransform().Position(), half), 0.0f, 1e-3f);
  hub->UpdateGoal();
  Frames(40);
  EXPECT_NEAR(glm::distance(f.GetTransform().Position(), Vec3(10, 5, 20)), 0.0f, 1e-4f);
  EXPECT_EQ(f.speed, 100.0f);
  (void)ball;

  // A final camera without a target ends following where the camera is.
  f.SetEnabled(false);
  auto& other = MakeFollower(Vec3(1, 1, 1));
  LogCapture log;
  hub->FinalCam(nullptr);
  Frames(5);
  EXPECT_FALSE(other.IsFollowing());
  EXPECT_EQ(other.GetTransform().Position(), Vec3(1, 1, 1));
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(FollowerTest, WithoutAnyGoalItStillRunsAndSaysSoOnce) {
  auto& f = MakeFollower(Vec3(0), false);
  Ball("Ball", Vec3(3, 0, 0));
  LogCapture log;
  hub->FirstShot();
  Frames(10);
  EXPECT_EQ(f.ClosestBall(), nullptr);
  EXPECT_EQ(f.GetTransform().Position(), Vec3(0));
  EXPECT_EQ(log.Lines().size(), 1u);
}

namespace {
class CheckCounter : public Behaviour {
 public:
  int checks = 0;
  void OnEnable() override { EventsManager::OnCheckAfterShoot.Subscribe<&CheckCounter::Count>(*this); }
  void OnDisable() override { EventsManager::OnCheckAfterShoot.Unsubscribe<&CheckCounter::Count>(*this); }
  void Count() { ++checks; }
};
}  // namespace

TEST_F(FollowerTest, ABallMadeAfterTheFollowerIsStillReportedWhenItComesToRest) {
  // A clone is created after the follower. Once it is stopped its speed reads exactly 0, so while its
  // launch is pending its controller drops the aim every frame; the follower, running after every ball,
  // hands it back before the after-shot check looks.
  Follower& f = MakeFollower(Vec3(0, 5, -10));
  f.stopVelocity = 0.5f;
  auto& counter = engine->CreateObject("Counter").AddComponent<CheckCounter>();
  GameObject& clone = Ball("Clone", Vec3(0, 0.5f, 8));
  clone.GetComponent<Rigidbody>()->SetDrag(2);
  hub->FirstShot();
  Frames(1);
  clone.GetComponent<BallLaunchController>()->Shoot(Vec3(0, 0, -1));
  Frames(150);
  EXPECT_EQ(clone.GetComponent<Rigidbody>()->Velocity(), Vec3(0)) << "stopped dead, no gravity, nothing touching it";
  EXPECT_EQ(counter.checks, 1);
}

TEST_F(FollowerTest, ABallsControllerAddedOrReplacedAfterItsAnnouncementStillGetsTheAim) {
  Follower& f = MakeFollower(Vec3(0, 5, -10));
  f.stopVelocity = 1;
  auto& ball = MakeBall("Late", Vec3(0, 0, 4), BallOptions{.identity = false, .controller = false});
  hub->NewBallCreated(&ball);
  LogCapture log;
  hub->FirstShot();
  Frames(1);
  EXPECT_EQ(log.Count("Camera: Late has no BallLaunchController; the aim is not handed over"), 1);

  auto& added = ball.AddComponent<BallLaunchController>();
  Frames(1);
  EXPECT_TRUE(added.IsClosestBall());

  engine->DestroyImmediate(added);
  auto& replacement = ball.AddComponent<BallLaunchController>();
  Frames(1);
  EXPECT_TRUE(replacement.IsClosestBall());
}
