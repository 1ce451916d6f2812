// Tweens driven through a real engine, frame by frame with a fixed frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/TweenSystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.05f;

class TweenTest : public ::testing::Test {
 protected:
  // Runs whole frames of kFrame for `seconds`.
  void Run(double seconds) { engine->RunFrames(int(std::lround(seconds / kFrame)), kFrame); }

  // Members initialise in declaration order, so the engine has to stay first: the two references
  // below are taken from it.
  std::unique_ptr<Engine> engine = CreateEngine();
  TweenSystem& tweens = GetTweens(*engine);
  GameObject& object = engine->CreateObject("object");
};

void ExpectVec(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Signed angle in degrees, in [0, 360), of `q` about the unit `axis` (for rotations about that axis).
float AngleAbout(Quat q, Vec3 axis) {
  // For a rotation about the axis, the vector part projected on it is sin(angle/2) and w is
  // cos(angle/2), so atan2 gives half the angle. Keeping the sign of both lets the doubled result
  // span the full circle in either direction.
  float a = 2 * std::atan2(glm::dot(Vec3(q.x, q.y, q.z), axis), q.w) * kRadToDeg;
  // Doubling can give anything from -360 to 360. Adding a turn before the second fmod lifts
  // negatives: -90 becomes 270.
  return float(std::fmod(std::fmod(a, 360.0) + 360.0, 360.0));
}

float CircularDistance(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return float(std::min(d, 360.0 - d));
}

}  // namespace

// The midpoint values follow from the cubic: out-back at 0.5 is 1 - 2.70158 * 0.125 + 1.70158 *
// 0.25 = 1.0876975. In-back is the same curve turned about its middle, hence 1 - 1.0876975 =
// -0.0876975.
TEST(Ease, CurvesMatchTheStandardBackShapes) {
  struct Row {
    Ease ease;
    float t, expected;
  };
  // Back curves with overshoot 1.70158: about 10% past the target (out) or behind the start (in).
  const Row rows[] = {
      {Ease::Linear, 0, 0},          {Ease::Linear, 0.3f, 0.3f},       {Ease::Linear, 1, 1},
      {Ease::OutBack, 0, 0},         {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::OutBack, 1, 1},
      {Ease::InBack, 0, 0},          {Ease::InBack, 0.5f, -0.0876975f}, {Ease::InBack, 1, 1},
  };
  for (const Row& r : rows) EXPECT_NEAR(ApplyEase(r.ease, r.t), r.expected, 1e-6f) << int(r.ease) << " at " << r.t;
  float outPeak = 0, inLow = 0;
  // The curve is flat around its extremes, so steps of 0.001 come far closer to the true peak than
  // the 1e-3 tolerance.
  for (int i = 0; i <= 1000; ++i) {
    outPeak = std::max(outPeak, ApplyEase(Ease::OutBack, i / 1000.0f));
    inLow = std::min(inLow, ApplyEase(Ease::InBack, i / 1000.0f));
  }
  EXPECT_NEAR(outPeak, 1.0998f, 1e-3f);
  EXPECT_NEAR(inLow, -0.0998f, 1e-3f);
}

TEST_F(TweenTest, EachEaseShapesAScaleTweenAndTheEndIsExact) {
  struct Case {
    const char* name;
    Ease ease;
    // False leaves the handle untouched, so that row checks the default ease rather than an
    // explicit Linear.
    bool setEase;
    float at25, at50, at75;  // the eased share at those fractions of 1 s
  };
  const Case cases[] = {
      {"no ease set", Ease::Linear, false, 0.25f, 0.5f, 0.75f},
      {"out-back", Ease::OutBack, true, ApplyEase(Ease::OutBack, 0.25f), 1.0876975f, ApplyEase(Ease::OutBack, 0.75f)},
      {"in-back", Ease::InBack, true, ApplyEase(Ease::InBack, 0.25f), -0.0876975f, ApplyEase(Ease::InBack, 0.75f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets what the previous case left behind; the tween takes its start from the object, and
    // expectAt assumes a start of (1, 1, 1).
    object.GetTransform().SetLocalScale(Vec3(1));
    auto handle = tweens.Scale(object, Vec3(3, 1, 0), 1.0f);
    if (c.setEase) handle.SetEase(c.ease);
    // The three axes grow, stay and shrink, by +2, 0 and -1 times the share. At 1.0876975 that is
    // (3.175395, 1, -0.0876975), so overshoot must reach the object unclamped, even below zero.
    auto expectAt = [&](float share) { ExpectVec(object.GetTransform().LocalScale(), Vec3(1 + 2 * share, 1, 1 - share)); };
    Run(0.25);
    expectAt(c.at25);
    Run(0.25);
    expectAt(c.at50);
    Run(0.25);
    expectAt(c.at75);
    Run(0.25);
    // Compared without tolerance, unlike the samples on the way: the last frame has to leave the
    // target itself, not an interpolation close to it.
    EXPECT_EQ(object.GetTransform().LocalScale(), Vec3(3, 1, 0));
    EXPECT_FALSE(tweens.IsTweening(handle.Id()));
    Run(0.5);
    EXPECT_EQ(object.GetTransform().LocalScale(), Vec3(3, 1, 0)) << "a finished tween writes nothing more";
  }
}

TEST_F(TweenTest, LoopModesRepeatOrSwingAndEndWhereTheyShould) {
  struct Case {
    const char* name;
    bool pingPong;
    // For clamp this counts single passes, for ping-pong there-and-back pairs: two loops of 1 s
    // end at 2 s and 4 s respectively. -1 means endless.
    int loops;
    // Ping-pong at 1.25 s is a quarter into the way back, so 10 - 2.5 = 7.5; at 2.25 s it is
    // moving forward again, at 2.5. Samples avoid whole seconds, where a clamp loop jumps from 10
    // to 0.
    std::vector<std::pair<double, float>> samples;  // (time, value) of a 0 -> 10 value tween of 1 s
    double endsAt;                                  // < 0: never
    float endValue;
  };
  const std::vector<Case> cases = {
      {"clamp twice", false, 2, {{0.5, 5}, {0.95, 9.5}, {1.25, 2.5}, {1.75, 7.5}}, 2.0, 10},
      {"clamp endless", false, -1, {{0.5, 5}, {1.25, 2.5}, {7.75, 7.5}}, -1, 0},
      {"ping-pong once", true, 1, {{0.5, 5}, {1.25, 7.5}, {1.75, 2.5}}, 2.0, 0},
      {"ping-pong twice", true, 2, {{1.25, 7.5}, {2.25, 2.5}, {3.5, 5}}, 4.0, 0},
      {"ping-pong endless", true, -1, {{0.25, 2.5}, {1.25, 7.5}, {9.25, 7.5}, {10.25, 2.5}}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lies outside the tween's 0 to 10 range, so an update that was not delivered can't pass for a
    // real value.
    float value = -1;
    int completions = 0;
    auto handle = tweens.Value(object, 0, 10, 1.0f);
    handle.OnUpdate([&](float v) { value = v; }).OnComplete([&] { ++completions; });
    if (c.pingPong) handle.SetLoopPingPong(c.loops);
    else handle.SetLoopClamp(c.loops);
    double now = 0;
    for (auto [time, expected] : c.samples) {
      Run(time - now);
      now = time;
      EXPECT_NEAR(value, expected, 1e-3f) << "at " << time;
      EXPECT_TRUE(tweens.IsTweening(handle.Id()));
    }
    if (c.endsAt > 0) {
      // For "clamp twice" this is 2.0 - 0.05 - 1.75 = 0.2 s, or 4 frames, leaving exactly the
      // final frame for the next Run.
      Run(c.endsAt - kFrame - now);
      EXPECT_TRUE(tweens.IsTweening(handle.Id())) << "one frame before the end";
      EXPECT_EQ(completions, 0);
      Run(kFrame);
      EXPECT_FALSE(tweens.IsTweening(handle.Id()));
      EXPECT_EQ(value, c.endValue);
      EXPECT_EQ(completions, 1);
    } else {
      Run(60);
      EXPECT_TRUE(tweens.IsTweening(handle.Id()));
      EXPECT_EQ(completions, 0);
      // The callbacks refer to value and completions, which die with this loop iteration. An
      // endless tween left running would write to them during the next case, and would also spoil
      // the final count.
      tweens.Cancel(handle.Id());
    }
  }
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// A pulse started on a component's first frame swings between the scale it had then and 1.2,
// with a period of 2 s, each swing linear; the tween first moves in the frame after it was started.
class Pulse : public Behaviour {
 public:
  void OnFirstFrame() override { GetTweens(GetEngine()).Scale(GetGameObject(), Vec3(1.2f), 1.0f).SetLoopPingPong(); }
};

TEST_F(TweenTest, APingPongPulseStartedOnAFirstFrameSwingsFromTheScaleItHad) {
  object.GetTransform().SetLocalScale(Vec3(2));
  object.AddComponent<Pulse>();
  engine->Step(kFrame);  // the pulse starts in this frame's first-frame step
  EXPECT_EQ(object.GetTransform().LocalScale(), Vec3(2));
  // The swing covers 0.8, from 2 down to 1.2. At 2.25 s a third swing is a quarter done: 2 - 0.2 =
  // 1.8. At 61 s an odd number of swings has ended, so the scale is 1.2.
  const std::pair<double, float> samples[] = {{0.5, 1.6f}, {1.0, 1.2f}, {1.5, 1.6f}, {2.0, 2.0f}, {2.25, 1.8f}, {61.0, 1.2f}};
  double now = 0;
  for (auto [time, expected] : samples) {
    Run(time - now);
    now = time;
    ExpectVec(object.GetTransform().LocalScale(), Vec3(expected), 2e-4f);
  }
}

TEST_F(TweenTest, MoveIsInWorldSpaceAndMoveLocalInTheParentsSpace) {
  GameObject& parent = engine->CreateObject("parent");
  parent.GetTransform().SetPosition(Vec3(10, 0, 0));
  parent.GetTransform().SetLocalScale(Vec3(2));
  GameObject& child = engine->CreateObject("child", parent.GetTransform());
  child.GetTransform().SetLocalPosition(Vec3(1, 0, 0));  // world (12, 0, 0)

  // Halfway from world (12, 0, 0) is (16, 2, 0); treating the target as local would give other
  // numbers because of the parent's offset and scale.
  tweens.Move(child, Vec3(20, 4, 0), 1.0f);
  Run(0.5);
  ExpectVec(child.GetTransform().Position(), Vec3(16, 2, 0));
  Run(0.5);
  ExpectVec(child.GetTransform().Position(), Vec3(20, 4, 0));

  child.GetTransform().SetLocalPosition(Vec3(1, 0, 0));
  tweens.MoveLocal(child, Vec3(3, 2, 0), 1.0f);
  Run(0.5);
  ExpectVec(child.GetTransform().LocalPosition(), Vec3(2, 1, 0));
  // The parent doubles and shifts the local (2, 1, 0): 10 + 2 * 2 = 14 and 2 * 1 = 2.
  ExpectVec(child.GetTransform().Position(), Vec3(14, 2, 0));
}

TEST_F(TweenTest, ADelayedTweenReadsItsStartValueWhenTheDelayEnds) {
  Transform& t = object.GetTransform();
  t.SetLocalPosition(Vec3(0, 0, 0));
  int updates = 0;
  auto handle = tweens.MoveLocal(object, Vec3(0, 10, 0), 0.5f).SetDelay(0.5f).SetEase(Ease::OutBack).OnUpdate([&](float) {
    ++updates;
  });
  Run(0.25);
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(tweens.IsTweening(handle.Id())) << "a waiting tween is tweening";
  t.SetLocalPosition(Vec3(0, 4, 0));  // moved while the tween waits
  Run(0.25);
  // The delay ended in this frame: the start is (0, 4, 0) and no time of the pass has gone by yet.
  EXPECT_EQ(updates, 1);
  ExpectVec(t.LocalPosition(), Vec3(0, 4, 0));
  // Half of the 0.5 s pass has gone by, so the overshooting share applies to the 6 units left from
  // y = 4: about 10.53, past the target.
  Run(0.25);
  ExpectVec(t.LocalPosition(), Vec3(0, 4 + 6 * 1.0876975f, 0));
  Run(0.25);
  EXPECT_EQ(t.LocalPosition(), Vec3(0, 10, 0));
}

TEST_F(TweenTest, IdsAreUniqueAndIsTweeningFollowsEachTweensLife) {
  std::vector<int> ids;
  // Durations run from 0.1 s to 0.5 s, so the tweens end one after another. After the cancel and
  // the first 0.1 s, three of the five remain.
  for (int i = 0; i < 5; ++i) ids.push_back(tweens.Value(object, 0, 1, 0.1f * float(i + 1)).Id());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_NE(ids[i], 0) << "0 is never an id";
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
  }
  EXPECT_EQ(tweens.ActiveCount(), 5u);
  tweens.Cancel(ids[4]);
  Run(0.1);
  EXPECT_FALSE(tweens.IsTweening(ids[0]));
  EXPECT_TRUE(tweens.IsTweening(ids[1]));
  EXPECT_FALSE(tweens.IsTweening(ids[4]));
  EXPECT_EQ(tweens.ActiveCount(), 3u);
  Run(0.3);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  int later = tweens.Value(object, 0, 1, 1).Id();
  for (int id : ids) EXPECT_NE(later, id) << "ids are not reused";
  EXPECT_FALSE(tweens.IsTweening(0));
  EXPECT_FALSE(tweens.IsTweening(123456));
}

TEST_F(TweenTest, APausedTweenHoldsItsStateAndIsStillTweening) {
  float value = -1;
  bool completed = false;
  auto delayed = tweens.Value(object, 0, 10, 1.0f).SetDelay(0.2f);
  auto handle = tweens.Value(object, 0, 10, 1.0f).OnUpdate([&](float v) { value = v; }).OnComplete([&] { completed = true; });
  Run(0.1);
  tweens.Pause(delayed.Id());  // paused during its delay
  // The running tween is now 0.4 s in, at value 4. The paused one would have outlived its 0.2 s
  // delay by now if pausing did not stop the delay too.
  Run(0.3);
  EXPECT_NEAR(value, 4, 1e-3f);
  tweens.Pause(handle.Id());
  Run(5);
  EXPECT_NEAR(value, 4, 1e-3f);
  EXPECT_TRUE(tweens.IsTweening(handle.Id()));
  EXPECT_TRUE(tweens.IsPaused(handle.Id()));
  EXPECT_EQ(tweens.ActiveCount(), 2u);
  tweens.Resume(handle.Id());
  Run(0.3);
  EXPECT_NEAR(value, 7, 1e-3f);
  Run(0.3);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(tweens.IsTweening(handle.Id()));
  // More than five seconds have been run since it was paused, far beyond its delay plus duration,
  // so only the pause keeps it alive.
  EXPECT_TRUE(tweens.IsTweening(delayed.Id()));
  // Pause and resume on ended or unknown ids change nothing.
  tweens.Pause(handle.Id());
  tweens.Resume(987654);
  EXPECT_FALSE(tweens.IsPaused(handle.Id()));
}

TEST_F(TweenTest, ATweenWhoseObjectIsDestroyedEndsSilently) {
  GameObject& other = engine->CreateObject("other");
  int updates = 0, completions = 0;
  auto onObject = tweens.Scale(object, Vec3(2), 1.0f).OnUpdate([&](float) { ++updates; }).OnComplete([&] { ++completions; });
  // An endless loop cannot finish by itself, so its disappearance below can only come from
  // destroying its owner.
  auto onOwner = tweens.Value(other, 0, 1, 1.0f).SetLoopPingPong().OnUpdate([&](float) { ++updates; });
  auto paused = tweens.MoveLocal(object, Vec3(1), 1.0f);
  tweens.Pause(paused.Id());
  Run(0.5);
  int updatesBefore = updates;
  engine->Destroy(object);  // deferred to the end of the frame, already not alive
  // No frame has run since the Destroy call, so the tween must count as ended at once, not at the
  // next update. The same goes for the paused one.
  EXPECT_FALSE(tweens.IsTweening(onObject.Id()));
  EXPECT_FALSE(tweens.IsTweening(paused.Id()));
  engine->DestroyImmediate(other);
  EXPECT_FALSE(tweens.IsTweening(onOwner.Id()));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  Run(2);
  EXPECT_EQ(updates, updatesBefore);
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, UpdateComesBeforeCompleteAndCallbacksMayStartOrEndTweens) {
  std::vector<std::string> log;
  Transform& t = object.GetTransform();
  // The lambda below captures this by reference because the id is known only after the chain
  // returns; the assignment is done before the first frame runs the callback.
  int self = 0;
  int chained = 0;
  auto first = tweens.Scale(object, Vec3(2), 0.1f);
  first.OnUpdate([&](float share) { log.push_back("update " + std::to_string(share)); })
      .OnComplete([&] {
        log.push_back("complete");
        // Chained: the next tween starts from where this one ended and first moves next frame.
        chained = tweens.Scale(object, Vec3(4), 0.1f).OnUpdate([&](float) { log.push_back("chained"); }).Id();
      });
  // The callback keeps using its captures after cancelling its own tween, so the cancel must not
  // destroy the running callback.
  self = tweens.Value(object, 0, 1, 1).OnUpdate([&](float) { tweens.Cancel(self); log.push_back("self-cancel"); }).Id();
  Run(0.1);
  // Within a frame tweens update in the order they were started. The absence of "chained" shows
  // that a tween started from a completion waits for the next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"update 0.500000", "self-cancel", "update 1.000000", "complete"}));
  EXPECT_EQ(t.LocalScale(), Vec3(2));
  EXPECT_FALSE(tweens.IsTweening(self));
  EXPECT_TRUE(tweens.IsTweening(chained));
  Run(0.05);
  ExpectVec(t.LocalScale(), Vec3(3));
  EXPECT_EQ(log.back(), "chained");
}

TEST_F(TweenTest, TweensOnOneObjectRunSideBySideAndTheLaterWritesLast) {
  Transform& t = object.GetTransform();
  t.SetPosition(Vec3(0));
  tweens.Move(object, Vec3(10, 0, 0), 1.0f);
  Run(0.5);
  tweens.Move(object, Vec3(5, 5, 0), 0.25f);  // from (5, 0, 0)
  // The second tween is 0.1 / 0.25 = 0.4 done, so y is 2. The first, at x = 6 by now, writes too
  // but is overwritten in the same frame.
  Run(0.1);
  ExpectVec(t.Position(), Vec3(5, 2, 0));
  Run(0.15);
  ExpectVec(t.Position(), Vec3(5, 5, 0));
  Run(0.1);
  ExpectVec(t.Position(), Vec3(8.5f, 0, 0));  // the first tween goes on once the second has ended
}

// A blade spinning a full turn every 0.5 s for ten minutes of 60 Hz frames stays on the angle that
// elapsed time gives; and it turns about the axis through its own position.
TEST_F(TweenTest, AnEndlessRotateAroundDoesNotDrift) {
  Transform& t = object.GetTransform();
  t.SetPosition(Vec3(3, 1, -2));
  Vec3 axis = Normalized(Vec3(0.3f, 1, 0.2f));
  Quat start = AngleAxis(25, Vec3(1, 0, 0));
  t.SetRotation(start);
  int id = tweens.RotateAround(object, axis, 360, 0.5f).SetLoopClamp().Id();
  double begin = engine->GetTime().TimeSinceStart();
  constexpr float dt = 1.0f / 60.0f;
  float worst = 0;
  for (int frame = 1; frame <= 60 * 600; ++frame) {
    engine->Step(dt);
    // At 12 degrees a frame a turn takes 30 frames. 997 leaves remainder 7 on division by 30, so
    // the samples step through all 30 positions instead of meeting the same one each time.
    if (frame % 997 == 0 || frame == 60 * 600) {
      double elapsed = engine->GetTime().TimeSinceStart() - begin;
      // The spin is applied in world space on top of the start rotation, so multiplying by the
      // start's inverse on the right leaves the spin alone.
      Quat turn = t.Rotation() * glm::inverse(start);
      worst = std::max(worst, CircularDistance(AngleAbout(turn, axis), std::fmod(elapsed * 720.0, 360.0)));
      // The projection on the axis is as long as the vector part itself only if the two are
      // parallel. The absolute value allows for q and -q, which are the same rotation.
      ASSERT_NEAR(std::fabs(glm::dot(Vec3(turn.x, turn.y, turn.z), axis)), glm::length(Vec3(turn.x, turn.y, turn.z)), 1e-4f)
          << "turning about another axis at frame " << frame;
    }
  }
  EXPECT_LT(worst, 0.01f);
  ExpectVec(t.Position(), Vec3(3, 1, -2));
  EXPECT_TRUE(tweens.IsTweening(id));
}

TEST_F(TweenTest, RotateAroundFollowsATurningParentAndAFiniteSpinEndsOnItsAngle) {
  GameObject& ball = engine->CreateObject("ball");
  GameObject& blade = engine->CreateObject("blade", ball.GetTransform());
  blade.GetTransform().SetLocalPosition(Vec3(0, 1, 0));
  ball.GetTransform().SetRotation(AngleAxis(90, Vec3(0, 0, 1)));  // the blade's up is now world -x
  Vec3 up = blade.GetTransform().Up();
  ExpectVec(up, Vec3(-1, 0, 0));
  tweens.RotateAround(blade, up, 90, 1.0f);
  Run(1);
  Quat expected = AngleAxis(90, up) * AngleAxis(90, Vec3(0, 0, 1));
  EXPECT_GT(std::fabs(Dot(blade.GetTransform().Rotation(), expected)), 0.99999f);

  // Turning the parent carries the spin axis along: the blade still spins about its own up.
  tweens.RotateAround(blade, blade.GetTransform().Up(), 360, 1.0f).SetLoopClamp();
  Run(0.3);
  // A spin axis held fixed in world space would still be -x here and would tip the blade's up away
  // from the parent's +y.
  ball.GetTransform().SetRotation(IdentityQuat());
  Run(0.3);
  ExpectVec(blade.GetTransform().Up(), Vec3(0, 1, 0));
}

TEST_F(TweenTest, BadArgumentsAreRejectedWithAMessage) {
  // An exception of another type is not caught here and fails the test, so both the type and the
  // message text are checked.
  auto expectInvalid = [](auto&& call, const std::string& part) {
    try {
      call();
      ADD_FAILURE() << "expected an error mentioning " << part;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
  };
  expectInvalid([&] { tweens.Scale(object, Vec3(1), -1); }, "duration");
  // NaN compares false with everything, so a plain test for a negative duration would let it
  // through.
  expectInvalid([&] { tweens.Value(object, 0, 1, std::nanf("")); }, "duration");
  expectInvalid([&] { tweens.Move(object, Vec3(1), 1).SetDelay(-0.5f); }, "delay");
  expectInvalid([&] { tweens.MoveLocal(object, Vec3(1), 1).SetLoopClamp(0); }, "loop count");
  // Passes of zero length repeated without end would never use up a frame's time.
  expectInvalid([&] { tweens.Value(object, 0, 1, 0).SetLoopPingPong(); }, "endless");
  expectInvalid([&] { tweens.RotateAround(object, Vec3(0), 360, 1); }, "axis");

  // Constructed directly instead of through CreateEngine, so it has no tween system to return.
  Engine bare;
  EXPECT_THROW(GetTweens(bare), std::logic_error);
}

TEST_F(TweenTest, AZeroDurationTweenLandsOnItsTargetInTheNextFrame) {
  bool completed = false;
  tweens.Scale(object, Vec3(5), 0).OnComplete([&] { completed = true; });
  // Even with no duration, the call itself writes nothing; the target and the completion come with
  // the next step.
  EXPECT_EQ(object.GetTransform().LocalScale(), Vec3(1));
  engine->Step(kFrame);
  EXPECT_EQ(object.GetTransform().LocalScale(), Vec3(5));
  EXPECT_TRUE(completed);
}
