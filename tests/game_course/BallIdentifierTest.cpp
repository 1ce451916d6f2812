// A ball's life on the course: announcement and label, extra gravity over gaps, speed-ups at fence
// breaks, the final fling, lava money, and a ball whose layout is incomplete.
#include <functional>
#include <utility>

#include "game_course/CourseScene.h"

using namespace coursetest;

namespace {

void ExpectVec(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

struct GroundCase {
  const char* name;
  int groundLayer;  // -1: no ground at all
  bool pulled;
  bool trigger = false;  // the ground is a trigger collider
};

class ExtraGravity : public CourseTest, public ::testing::WithParamInterface<GroundCase> {};

}  // namespace

// The default mask value 6 holds layers 1 and 2; ground on any other layer does not stop the pull.
// Any collider on those layers counts, a trigger too.
TEST_P(ExtraGravity, PullsDownOnlyWhileNoGroundOnTheMaskIsUnderTheCheckPoint) {
  const GroundCase& c = GetParam();
  if (c.groundLayer >= 0) MakeGround(c.groundLayer).GetComponent<BoxCollider>()->isTrigger = c.trigger;
  auto& ball = MakeBall("Ball", Vec3(0, 0.5f, 0));
  auto* body = ball.GetComponent<Rigidbody>();
  Frames(1);
  body->SetVelocity(Vec3(0));
  Frames(1);
  EXPECT_NEAR(body->Velocity().y, c.pulled ? -200 * kFrame : 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Layers, ExtraGravity,
                         ::testing::Values(GroundCase{"Layer1", 1, false}, GroundCase{"Layer2", 2, false},
                                           GroundCase{"Layer6", 6, true}, GroundCase{"Layer0", 0, true},
                                           GroundCase{"NoGround", -1, true},
                                           GroundCase{"TriggerOnLayer1", 1, false, true},
                                           GroundCase{"TriggerOnLayer0", 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
struct SleeperCase {
  const char* name;
  void (*change)(GameObject& ground, GameObject& ball);
  int frames = 1;  // until the pull: a moved collider reaches the physics world at the next step
};
class SleepingBallPull : public CourseTest, public ::testing::WithParamInterface<SleeperCase> {};
// Makes its change in the every-frame steps, after the frame's physics step.
struct Changer : Behaviour {
  std::function<void()> change;
  void OnEveryFrame() override {
    if (change) std::exchange(change, nullptr)();
  }
};
}  // namespace

// A ball asleep on the ground checks nothing until something changes, yet the frame its ground goes
// from under its check point, as the physics world sees it, it is pulled down, as when it checked
// every frame.
TEST_P(SleepingBallPull, ComesTheFrameTheGroundGoes) {
  GameObject& ground = MakeGround(1);
  auto& ball = MakeBall("Ball", Vec3(0, 0.5f, 0));
  auto* body = ball.GetComponent<Rigidbody>();
  auto* identifier = ball.GetComponent<BallIdentifier>();
  for (int i = 0; i < 300 && !identifier->IsResting(); ++i) Frames(1);
  ASSERT_TRUE(body->IsSleeping());
  ASSERT_TRUE(identifier->IsResting());
  Frames(5);
  EXPECT_EQ(body->Velocity(), Vec3(0));
  engine->CreateObject("Changer").AddComponent<Changer>().change = [&] { GetParam().change(ground, ball); };
  Frames(GetParam().frames - 1);
  EXPECT_EQ(body->Velocity(), Vec3(0));
  Frames(1);
  EXPECT_NEAR(body->Velocity().y, -200 * kFrame, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SleepingBallPull,
    ::testing::Values(SleeperCase{"GroundSwitchedOff", [](GameObject& g, GameObject&) { g.SetActive(false); }},
                      SleeperCase{"GroundMovedAway",
                                  [](GameObject& g, GameObject&) { g.GetTransform().SetPosition(Vec3(100, -0.5f, 0)); }, 2},
                      SleeperCase{"GroundOnAnotherLayerNow",
                                  [](GameObject& g, GameObject&) {
                                    g.SetActive(false);
                                    g.SetLayer(0);
                                    g.SetActive(true);
                                  }},
                      SleeperCase{"BallCarriedOffTheEdge",
                                  [](GameObject&, GameObject& b) { b.GetTransform().SetPosition(Vec3(30, 0.5f, 0)); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CourseTest, FirstFrameAnnouncesTheBallAndWritesTheIncomeLabel) {
  std::vector<std::string> announced;
  struct Listener : Behaviour {
    std::vector<std::string>* out;
    void Got(GameObject* b) { out->push_back(b->Name()); }
  };
  auto& listener = engine->CreateObject("L").AddComponent<Listener>();
  listener.out = &announced;
  EventsManager::OnNewBallCreated.Subscribe<&Listener::Got>(listener);

  auto& fresh = MakeBall("Fresh", Vec3(0, 5, 0));
  Store().SetFloat("moneyDelta", 0.2f);
  Frames(1);
  EXPECT_EQ(announced, std::vector<std::string>{"Fresh"});
  EXPECT_EQ(fresh.GetComponentInChildren<Text>()->text, "+ 0.2");

  Store().SetFloat("moneyDelta", 0.1f);
  auto& second = MakeBall("Second", Vec3(3, 5, 0));
  Frames(1);
  EXPECT_EQ(announced, (std::vector<std::string>{"Fresh", "Second"}));
  EXPECT_EQ(second.GetComponentInChildren<Text>()->text, "+ 0.1");
}

// A ball with isInLevel false fades its label in, lifts it with an overshoot and fades it out; one
// that starts in the level only gets the text.
TEST_F(CourseTest, LabelAnimatesOnlyForABallNotYetInTheLevel) {
  BallOptions newBall;
  newBall.isInLevel = false;
  auto& animated = MakeBall("New", Vec3(0, 5, 0), newBall);
  auto& still = MakeBall("Old", Vec3(4, 5, 0));
  auto label = [](GameObject& b) { return b.GetTransform().GetChild(3); };
  auto alpha = [](GameObject& b) { return b.GetComponentInChildren<Text>()->color.a; };

  Frames(11);  // about 0.2 s: faded in halfway, not yet lifted
  EXPECT_TRUE(animated.GetComponent<BallIdentifier>()->isInLevel);
  EXPECT_GT(alpha(animated), 0.3f);
  EXPECT_LT(alpha(animated), 0.7f);
  ExpectVec(label(animated)->LocalPosition(), Vec3(0));

  Frames(50);  // past 1.0 s: lifted, faded out
  ExpectVec(label(animated)->LocalPosition(), Vec3(0.79f, 1.54f, 0));
  EXPECT_NEAR(alpha(animated), 0.0f, 1e-5f);
  ExpectVec(label(still)->LocalPosition(), Vec3(0));
  EXPECT_EQ(alpha(still), 1.0f);
}

namespace {
struct SpeedUpCase {
  const char* name;
  Vec3 atFirstBreak;
  Vec3 atSecondBreak;
  Vec3 afterFirst;   // before the downward push
  Vec3 afterSecond;  // before the downward push
};
class SpeedUps : public CourseTest, public ::testing::WithParamInterface<SpeedUpCase> {};
}  // namespace

// Two speed-ups at most, both to 3x the velocity recorded at the first one that found it zero; the
// final fling is 15x that record.
TEST_P(SpeedUps, TripleTheRecordedVelocityTwiceThenFlingAtTheFinalFence) {
  const SpeedUpCase& c = GetParam();
  auto& ball = MakeBall("Ball", Vec3(0, 50, 0));
  auto* body = ball.GetComponent<Rigidbody>();
  auto* identity = ball.GetComponent<BallIdentifier>();
  Frames(1);
  const Vec3 push(0, -2000 * kFrame, 0);

  body->SetVelocity(c.atFirstBreak);
  hub->FenceBreak();
  ExpectVec(body->Velocity(), c.afterFirst + push);
  body->SetVelocity(c.atSecondBreak);
  hub->FenceBreak();
  ExpectVec(body->Velocity(), c.afterSecond + push);
  const Vec3 third(7, 0, -1);
  body->SetVelocity(third);
  hub->FenceBreak();
  ExpectVec(body->Velocity(), third);
  EXPECT_EQ(identity->numberOfSpeedUps, 2);

  identity->onBallInLastFence(true);
  hub->FinalFenceBreak();
  ExpectVec(body->Velocity(), 15.0f * identity->InicialVelocity() + push);
  EXPECT_FALSE(identity->CheckGround());
  EXPECT_TRUE(ball.ActiveSelf());
  ExpectVec(GetPhysics3D(*engine).Gravity(), Vec3(0, -6, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Balls, SpeedUps,
    ::testing::Values(SpeedUpCase{"Moving", Vec3(1, 0, 2), Vec3(5, 1, 0), Vec3(3, 0, 6), Vec3(3, 0, 6)},
                      SpeedUpCase{"RestingAtFirst", Vec3(0), Vec3(2, 0, 0), Vec3(0), Vec3(6, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CourseTest, FinalFenceSwitchesOffBallsThatDidNotReachItAndStopsTheirPull) {
  auto& reached = MakeBall("Reached", Vec3(0, 50, 0));
  auto& other = MakeBall("Other", Vec3(5, 50, 0));
  Frames(1);
  reached.GetComponent<BallIdentifier>()->onBallInLastFence(true);
  LogCapture log;
  hub->FinalFenceBreak();
  EXPECT_TRUE(reached.ActiveSelf());
  EXPECT_FALSE(other.ActiveSelf());
  EXPECT_EQ(log.Count("Disable check ground"), 2);

  auto* body = reached.GetComponent<Rigidbody>();
  body->SetUseGravity(true);
  body->SetVelocity(Vec3(0));
  Frames(1);
  EXPECT_NEAR(body->Velocity().y, -6 * kFrame, 1e-3f);  // world gravity only, no extra pull
}

TEST_F(CourseTest, LavaPaysFiveOnEveryEntryUntilTheFinalFenceBreaks) {
  MakeTrigger("Lava", Vec3(10, 0, 0), Vec3(2, 2, 2), "Lava");
  auto& ball = MakeBall("Ball", Vec3(0, 0, 0));
  auto* identity = ball.GetComponent<BallIdentifier>();
  identity->onBallInLastFence(true);
  auto* body = ball.GetComponent<Rigidbody>();
  auto visit = [&] {
    body->SetVelocity(Vec3(0));
    ball.GetTransform().SetPosition(Vec3(10, 0, 0));
    Frames(2);
    ball.GetTransform().SetPosition(Vec3(0, 0, 0));
    Frames(2);
  };
  Frames(1);
  visit();
  EXPECT_EQ(Store().GetFloat("playerMoney", 0), 5.0f);
  visit();
  EXPECT_EQ(Store().GetFloat("playerMoney", 0), 10.0f);
  hub->FinalFenceBreak();
  visit();
  EXPECT_EQ(Store().GetFloat("playerMoney", 0), 10.0f);
}

// No children, no label, no hub: the ball still runs; each missing piece is reported once.
TEST_F(CourseTest, BallWithIncompleteLayoutAndNoHubSkipsWhatItCannotDo) {
  engine->DestroyImmediate(hub->GetGameObject());
  BallOptions bare;
  bare.layout = false;
  bare.isInLevel = false;
  LogCapture log;
  auto& ball = MakeBall("Bare", Vec3(0, 5, 0), bare);
  Frames(5);
  hub = &engine->CreateObject("Hub2").AddComponent<EventsManager>();
  hub->FenceBreak();
  Frames(5);
  int groundLines = 0, hubLines = 0, textLines = 0, canvasLines = 0;
  for (const auto& line : log.Lines()) {
    groundLines += line.find("index 2") != std::string::npos;
    hubLines += line.find("no event hub") != std::string::npos;
    textLines += line.find("no UI text") != std::string::npos;
    canvasLines += line.find("no label canvas") != std::string::npos;
  }
  EXPECT_EQ(groundLines, 1);
  EXPECT_EQ(hubLines, 1);
  EXPECT_EQ(textLines, 1);
  EXPECT_EQ(canvasLines, 1);
  EXPECT_EQ(ball.GetComponent<BallIdentifier>()->numberOfSpeedUps, 1);
}
