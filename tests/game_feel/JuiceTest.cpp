// The juice components, each driven by its hub event: how the shake dies away, the pops, the money
// count-up, bills reaching the icon, sparks and confetti, the aim ring and the seen final glide.
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/VirtualCameraRig.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "game/ball/BladeSpinController.h"
#include "game/course/Fence.h"
#include "game/feel/AimRing.h"
#include "game/feel/BillFlight.h"
#include "game/feel/CameraShake.h"
#include "game/feel/ClonePop.h"
#include "game/feel/CounterPop.h"
#include "game/feel/FinalCamBlend.h"
#include "game/feel/MoneyCountUp.h"
#include "game/feel/WakeSparks.h"
#include "game/feel/WinConfetti.h"
#include "game_feel/FeelScene.h"

using namespace feeltest;

namespace {

/// The largest camera offset seen in each window of `window` frames over `windows` windows.
std::vector<float> PeakOffsets(FeelTest& t, CameraShake& shake, int windows, int window) {
  // Each reading follows a frame step, so an offset already present when the function is called is
  // not sampled. The call itself moves the scene on by windows * window frames: with 12 windows of
  // 4, that is 48 frames.
  std::vector<float> peaks;
  for (int w = 0; w < windows; ++w) {
    float peak = 0;
    for (int i = 0; i < window; ++i) {
      t.Frames(1);
      peak = std::max(peak, Length(shake.Offset()));
    }
    peaks.push_back(peak);
  }
  return peaks;
}

}  // namespace

// These tests count on 64 frames to a second, which is how a duration becomes a number of frames.
// Both bursts run on the same shake in turn, so the second case also relies on the first having
// died away completely.
TEST_F(FeelTest, AShakeDiesAwayAndLeavesTheCameraWhereItWasTheFinalFenceHarderAndLonger) {
  auto& shake = Make<CameraShake>("Shake", [](CameraShake&) {});
  const Vec3 rest = camera->GetTransform().Position();
  Frames(2);
  EXPECT_EQ(camera->GetTransform().Position(), rest) << "still until a fence bursts";

  struct Case {
    const char* burst;
    float amplitude, duration;
  };
  for (const Case& c : {Case{"fence", 0.12f, 0.3f}, Case{"final fence", 0.35f, 0.6f}}) {
    SCOPED_TRACE(c.burst);
    hub->FenceBreak();
    if (std::string(c.burst) == "final fence") hub->FinalFenceBreak();  // the final fence raises both
    EXPECT_FLOAT_EQ(shake.CurrentAmplitude(), c.amplitude);
    // Half the duration rounded to whole frames: 0.3 s gives 9.6 + 0.5, cut to 10, and 0.6 s gives
    // 19.2 + 0.5, cut to 19. With half the time left the square is a quarter, hence amplitude / 4
    // below. The rounding moves the reading slightly off that point, which the 3% tolerance takes
    // up.
    const int half = int(c.duration * 64 / 2 + 0.5f);
    Frames(half);
    EXPECT_NEAR(shake.CurrentAmplitude(), c.amplitude / 4, c.amplitude * 0.03f) << "it dies away as the square of the time left";
    // A whole second outlasts both durations, so the burst raised next starts from a still camera
    // and not on top of the old shake.
    Frames(64);
    hub->FenceBreak();
    if (std::string(c.burst) == "final fence") hub->FinalFenceBreak();
    // Peaks over 4-frame windows shrink, never exceed the amplitude, and are gone after the duration.
    const std::vector<float> peaks = PeakOffsets(*this, shake, 12, 4);
    // The peak of the first window has to be a visible part of the amplitude, otherwise a shake
    // that hardly moves the camera would pass the shrinking checks below.
    EXPECT_GT(peaks[0], 0.5f * c.amplitude);
    EXPECT_LE(peaks[0], c.amplitude * 1.42f);  // two axes of at most the amplitude each
    // The first window that must be fully still: 0.3 s is 19.2 frames or 4.8 windows, so 5 + 1 =
    // 6, and 0.6 s is 9.6 windows, so 10 + 1 = 11. Twelve windows are therefore just enough to see
    // the longer shake end. The window before `still` is held to neither rule, as the shake may
    // end inside it.
    const int still = int(std::ceil(c.duration * 64 / 4)) + 1;
    for (int w = 1; w < still - 1; ++w) EXPECT_LE(peaks[w], peaks[w - 1] + 1e-4f) << "window " << w;
    for (int w = still; w < 12; ++w) EXPECT_EQ(peaks[w], 0) << "window " << w;
    // An exact comparison: an offset left behind, even a tiny one, would move the camera a little
    // further with every burst.
    EXPECT_EQ(camera->GetTransform().Position(), rest);
  }
}

// After 4 frames 0.0625 s of 0.6 s have passed, so the strong shake still has about 0.35 * 0.896 *
// 0.896 = 0.28, well above the 0.12 of a plain fence. The weaker burst must leave that value alone
// instead of restarting at its own.
TEST_F(FeelTest, AWeakerBurstDoesNotCutAStrongShakeShort) {
  auto& shake = Make<CameraShake>("Shake", [](CameraShake&) {});
  hub->FinalFenceBreak();
  Frames(4);
  const float before = shake.CurrentAmplitude();
  hub->FenceBreak();
  EXPECT_FLOAT_EQ(shake.CurrentAmplitude(), before);
}

TEST_F(FeelTest, TheShakeRidesOnAPoseTheRigRewritesEveryFrame) {
  // A rig that puts the camera back every frame: the offset must not pile up frame on frame.
  GameObject& pose = engine->CreateObject("Pose");
  pose.GetTransform().SetPosition(Vec3(3, 4, 5));
  // The pose needs a virtual camera so that the rig has something to copy onto the real camera
  // every frame.
  pose.AddComponent<VirtualCamera>();
  camera->GetGameObject().AddComponent<VirtualCameraRig>();
  auto& shake = Make<CameraShake>("Shake", [](CameraShake&) {});
  Frames(1);
  hub->FinalFenceBreak();
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    // The distance from the pose must equal the present offset alone. Offsets that added up would
    // carry the camera further away than Offset() says.
    EXPECT_NEAR(Length(camera->GetTransform().Position() - Vec3(3, 4, 5)), Length(shake.Offset()), 1e-4f);
  }
  // Together with the 20 frames above this makes 50, past the 38.4 frames that a 0.6 s shake
  // lasts.
  Frames(30);
  EXPECT_EQ(camera->GetTransform().Position(), Vec3(3, 4, 5));
}

// The two balls are built alike apart from their tag, and both are announced by the same event, so
// the different outcome comes from the tag.
TEST_F(FeelTest, ANewCloneSpringsUpFromASmallBladeAndTheLaunchedBallDoesNot) {
  Make<ClonePop>("Pop", [](ClonePop&) {});
  auto ball = [&](const char* tag) -> GameObject& {
    GameObject& b = engine->CreateObject(tag);
    b.SetTag(tag);
    GameObject& blade = engine->CreateObject("Blade", b.GetTransform());
    blade.GetTransform().SetLocalScale(Vec3(1.5f, 0.04f, 1.5f));
    blade.AddComponent<BladeSpinController>();
    // The blade is returned, not the ball, because its scale is what the test reads. The ball is
    // reached through Parent() where the event needs it.
    return blade;
  };
  GameObject& clone = ball("Clone");
  GameObject& launched = ball("Ball");
  hub->NewBallCreated(&clone.GetTransform().Parent()->GetGameObject());
  hub->NewBallCreated(&launched.GetTransform().Parent()->GetGameObject());
  // The scale is read before any frame has run: the pop sets its start inside the event, here 0.3,
  // a fifth of the resting 1.5. Otherwise the blade would be seen at full size for a frame.
  EXPECT_FLOAT_EQ(clone.GetTransform().LocalScale().x, 0.3f);
  EXPECT_EQ(launched.GetTransform().LocalScale(), Vec3(1.5f, 0.04f, 1.5f));
  // 12 frames are about 0.19 s, when the spring is past its resting size. After 24 frames, 0.375
  // s, it must be back at exactly the scale it had before the pop.
  Frames(12);
  EXPECT_GT(clone.GetTransform().LocalScale().x, 1.5f) << "it overshoots";
  Frames(12);
  EXPECT_EQ(clone.GetTransform().LocalScale(), Vec3(1.5f, 0.04f, 1.5f));
  EXPECT_EQ(clone.GetTransform().Parent()->LocalScale(), Vec3(1)) << "the ball and its collider keep their size";
}

// The resting scale has to be kept from before the first pop. Taking it from the counter in the
// middle of a pop would let each hit start larger than the last: at a scale of 1.2, for example,
// the next would begin at 1.4 * 1.2 = 1.68.
TEST_F(FeelTest, TheCloneCounterPopsAtEveryClonerHitWithoutGrowingFromPopToPop) {
  GameObject& counter = Element("Clone Counter", {900, 1800});
  Make<CounterPop>("Pop", [&](CounterPop& p) { p.target = &counter; });
  hub->ClonerBallHit(nullptr);
  EXPECT_FLOAT_EQ(counter.GetTransform().LocalScale().x, 1.4f);
  Frames(3);
  hub->ClonerBallHit(nullptr);  // mid-pop: it starts again from the resting scale
  EXPECT_FLOAT_EQ(counter.GetTransform().LocalScale().x, 1.4f);
  // Two tweens alive at once would both write the same scale, and the older one would go on
  // pulling against the new pop.
  EXPECT_EQ(GetTweens(*engine).ActiveCount(), 1u) << "the new pop replaces the running one";
  Frames(40);
  EXPECT_EQ(counter.GetTransform().LocalScale(), Vec3(1));
}

TEST_F(FeelTest, TheMoneyCounterCountsUpToARiseAndShowsSpendingAtOnce) {
  // The money is stored before the component exists, so its first frame finds 2 and can take it as
  // the starting value.
  Store().SetFloat("playerMoney", 2);
  GameObject& money = Element("Money Text", {300, 1800});
  Text& text = money.AddComponent<Text>();
  auto& count = Make<MoneyCountUp>("Count Up", [&](MoneyCountUp& c) { c.moneyText = &text; });
  Frames(1);
  EXPECT_EQ(text.text, "2.00") << "the level starts with the stored money, not a count from 0";

  Store().SetFloat("playerMoney", 8);
  Frames(1);
  EXPECT_GT(count.Shown(), 2);
  EXPECT_LT(count.Shown(), 8);
  EXPECT_GT(money.GetTransform().LocalScale().x, 1) << "the counter pops as it grows";
  float last = count.Shown();
  // Starts at 1 because the frame that first saw the 8 has already run and counts towards the
  // time.
  int frames = 1;
  // The limit of 200 frames ends the loop if the count never arrives. The check on `frames` below
  // then fails instead of the test hanging.
  while (count.Shown() < 8 && frames < 200) {
    Frames(1);
    ++frames;
    EXPECT_GE(count.Shown(), last);
    last = count.Shown();
  }
  // 0.6 * 64 = 38.4, so the target is reached in the 39th frame.
  EXPECT_EQ(frames, int(std::ceil(0.6f * 64))) << "it catches up in countTime";
  EXPECT_EQ(text.text, "8.00");

  Store().SetFloat("playerMoney", 3);
  // One frame is enough for a fall: 8.00 goes straight to 3.00 with no values between.
  Frames(1);
  EXPECT_EQ(text.text, "3.00");
}

TEST_F(FeelTest, BillsFlyFromTheBurstFenceToTheMoneyIconOnceAFence) {
  GameObject& icon = Element("Money Icon", {100, 1800});
  GameObject& fenceObject = engine->CreateObject("Fence");
  fenceObject.GetTransform().SetPosition(Vec3(0, 1, 20));
  Fence& fence = fenceObject.AddComponent<Fence>();
  auto& bills = Make<BillFlight>("Bills", [&](BillFlight& b) {
    b.moneyIcon = &icon;
    b.layer = canvas;
  }, &canvas->GetTransform());
  Frames(1);

  // The event carries no argument, so the fence has to be marked as broken before the raise. The
  // flag is set by hand because nothing in this scene hits the fence.
  fence.isBroken = true;
  hub->FenceBreak();
  // All six count as flying at once, before a frame has run, although they set off one after
  // another.
  EXPECT_EQ(bills.Flying(), 6);
  Frames(1);  // the layout's first pass must leave them where they were put
  const Vec3 fenceOnScreen = camera->WorldToScreenPoint(Vec3(0, 1, 20));
  int near = 0;
  for (Image* image : canvas->GetComponentsInChildren<Image>()) {
    EXPECT_EQ(image->sprite, "textures/bill.png");
    // The depth of the screen point is dropped, since the bills lie flat on the canvas. The 80
    // pixels leave room for the frame of flight that has already passed.
    if (Length(image->GetTransform().Position() - Vec3(fenceOnScreen.x, fenceOnScreen.y, 0)) < 80) ++near;
  }
  EXPECT_EQ(near, 6) << "they start at the fence";

  hub->FenceBreak();  // another fence's burst: this fence has already paid its bills
  EXPECT_EQ(bills.Flying(), 6);
  // The last leaves 5 spacings after the first and flies `seconds`.
  Frames(int(std::ceil((0.6f + 5 * 0.06f) * 64)) - 2);
  EXPECT_EQ(bills.Arrived(), 5);
  Frames(2);
  EXPECT_EQ(bills.Arrived(), 6);
  EXPECT_EQ(bills.Flying(), 0);
  EXPECT_GT(icon.GetTransform().LocalScale().x, 1) << "the icon pops as a bill arrives";
  // The images are looked for one frame after the last arrival, so that their objects have been
  // removed from the canvas by then.
  Frames(1);
  EXPECT_TRUE(canvas->GetComponentsInChildren<Image>().empty()) << "arrived bills are gone";
}

TEST_F(FeelTest, SparksBurstFromTheWakingClonerAndFadeAway) {
  auto& sparks = Make<WakeSparks>("Sparks", [&](WakeSparks& s) { s.layer = canvas; }, &canvas->GetTransform());
  GameObject& cloner = engine->CreateObject("Cloner");
  cloner.GetTransform().SetPosition(Vec3(2, 0.5f, 15));
  GameObject& behind = engine->CreateObject("Behind");
  behind.GetTransform().SetPosition(Vec3(0, 0.5f, -20));
  Frames(1);  // the interface has been laid out by the time a cloner wakes

  // A point behind the camera can still be projected to a place on the screen, so without this
  // rule sparks would show up where no cloner is.
  hub->ClonerBallHit(&behind);
  EXPECT_EQ(sparks.Sparks().Alive(), 0) << "nothing for a cloner behind the camera";
  hub->ClonerBallHit(&cloner);
  ASSERT_EQ(sparks.Sparks().Alive(), 16);
  const Vec3 at = camera->WorldToScreenPoint(cloner.GetTransform().Position());
  // Before the first frame all sparks sit exactly on the projected cloner, so the comparison needs
  // no tolerance.
  for (Vec2 p : sparks.Sparks().Positions()) EXPECT_EQ(p, Vec2(at.x, at.y));
  Frames(1);  // the layout's first pass must leave them where they were put
  // At a top speed of 1100 pixels a second a spark covers at most 17.2 pixels in one frame, plus
  // one for rounding. A larger distance would mean the layout had moved it.
  for (Vec2 p : sparks.Sparks().Positions()) EXPECT_LT(glm::length(p - Vec2(at.x, at.y)), 1100.0f / 64 + 1);
  Frames(7);
  float least = 1e9f;
  // The smallest distance is the one checked, so a single spark left at the centre fails the test.
  for (Vec2 p : sparks.Sparks().Positions()) least = std::min(least, glm::length(p - Vec2(at.x, at.y)));
  EXPECT_GT(least, 50) << "every spark flies out";
  // This makes 33 frames since the burst, a little over half a second.
  Frames(25);
  EXPECT_EQ(sparks.Sparks().Alive(), 0);
}

TEST_F(FeelTest, ConfettiFlyUpWhenTheWinPanelShowsThenFallAndGo) {
  GameObject& panel = Element("Win Level Panel", {540, 960});
  // The panel is hidden before the component is added, so the confetti are not set off by the
  // adding itself, only by the later SetActive(true).
  panel.SetActive(false);
  auto& confetti = panel.AddComponent<WinConfetti>();
  confetti.layer = canvas;
  Frames(2);
  EXPECT_EQ(confetti.Pieces().Alive(), 0) << "nothing while the panel is hidden";
  panel.SetActive(true);
  // The pieces appear within SetActive, with no frame between. The test stops here if there are
  // none, since meanHeight divides by their number.
  ASSERT_EQ(confetti.Pieces().Alive(), 70);
  Frames(1);
  // Pieces start no higher than a fifth of the 1920 high screen, 384, and rise at most 3000 / 64 =
  // 46.9 in the one frame that has run.
  for (Vec2 p : confetti.Pieces().Positions()) EXPECT_LT(p.y, 0.2f * 1920 + 3000.0f / 64 + 1) << "thrown up from below";
  auto meanHeight = [&] {
    float sum = 0;
    for (Vec2 p : confetti.Pieces().Positions()) sum += p.y;
    return sum / float(confetti.Pieces().Alive());
  };
  const float start = meanHeight();
  Frames(64);
  const float up = meanHeight();
  EXPECT_GT(up, start + 600);
  Frames(64);
  EXPECT_LT(meanHeight(), up - 200) << "and they drift down";
  // In all 157 frames have passed, about 2.45 s, by which time the last piece must be gone.
  Frames(28);
  EXPECT_EQ(confetti.Pieces().Alive(), 0);
}

TEST_F(FeelTest, TheRingLiesUnderTheAimedBallOnlyWhileItsPivotIsPassed) {
  auto& ring = Make<AimRing>("Aim Ring", [](AimRing&) {});
  GameObject& ball = engine->CreateObject("Ball");
  ball.GetTransform().SetPosition(Vec3(1, 0.5f, 4));
  GameObject& pivot = engine->CreateObject("Pivot", ball.GetTransform());
  // The ring's object exists only after the component has run a frame, so it cannot be asked for
  // earlier.
  Frames(1);
  ASSERT_NE(ring.Ring(), nullptr);
  EXPECT_FALSE(ring.Ring()->ActiveSelf());
  EXPECT_EQ(ring.Ring()->GetComponent<MeshRenderer>()->texture, "textures/ring.png");

  // A ball passes its pivot after all updates, every frame while it is the closest ball.
  struct Passer : Behaviour {
    GameObject* pivot = nullptr;
    bool passing = true;
    void OnAfterAllUpdates() override {
      if (passing) EventsManager::Instance->PassClosestBall(pivot);
    }
  };
  auto& passer = engine->CreateObject("Passer").AddComponent<Passer>();
  passer.pivot = &pivot;
  Frames(1);
  ASSERT_TRUE(ring.Ring()->ActiveSelf());
  // Only x and z come from the ball. The height stays at 0.03, just above the ground, although the
  // ball itself is at 0.5.
  EXPECT_NEAR(Length(ring.Ring()->GetTransform().Position() - Vec3(1, 0.03f, 4)), 0, 1e-4f);
  ball.GetTransform().SetPosition(Vec3(-2, 0.5f, 9));
  Frames(1);
  EXPECT_NEAR(Length(ring.Ring()->GetTransform().Position() - Vec3(-2, 0.03f, 9)), 0, 1e-4f) << "it follows the ball";
  // Nothing announces that aiming has ended: one frame without a pass is the whole signal, and the
  // ring must take it as such.
  passer.passing = false;
  Frames(1);
  EXPECT_FALSE(ring.Ring()->ActiveSelf());
}

TEST_F(FeelTest, AtTheFinalCamTheViewBlendsOntoTheGlidingCameraOverASecond) {
  // Set to a value other than the expected 1.0, so that the check after FinalCam shows the
  // component has changed it.
  camera->GetGameObject().AddComponent<VirtualCameraRig>().blendTime = 0.5f;
  GameObject& rig = engine->CreateObject("Camera Rig");
  GameObject& follow = engine->CreateObject("Follow Camera", rig.GetTransform());
  follow.GetTransform().SetLocalPosition(Vec3(0, 7, -10));
  follow.AddComponent<VirtualCamera>().priority = 1;
  GameObject& finish = engine->CreateObject("Finish Camera");
  finish.GetTransform().SetPosition(Vec3(9, 10, 41));
  // The higher priority holds the view, so the finish camera hides the follower until FinalCam is
  // raised.
  finish.AddComponent<VirtualCamera>().priority = 2;
  rig.AddComponent<FinalCamBlend>();  // on the follower's object, above the camera it glides
  Frames(2);
  EXPECT_EQ(camera->GetTransform().Position(), Vec3(9, 10, 41)) << "the finish camera holds the view";

  hub->FinalCam(nullptr);
  EXPECT_EQ(camera->GetComponent<VirtualCameraRig>()->blendTime, 1.0f);
  Vec3 last = camera->GetTransform().Position();
  int moving = 0;
  // 64 frames are one second, exactly the new blend time, so the blend has to be finished when the
  // loop ends.
  for (int i = 0; i < 64; ++i) {
    // The target moves while the blend runs: 64 steps of 0.5 take the rig to z = 32 and the camera
    // below it, at local z -10, to 22. A blend towards the place where the follower was at the
    // start would miss it.
    rig.GetTransform().SetPosition(rig.GetTransform().Position() + Vec3(0, 0, 0.5f));  // the follower's glide
    Frames(1);
    if (camera->GetTransform().Position() != last) ++moving;
    last = camera->GetTransform().Position();
  }
  EXPECT_EQ(moving, 64) << "the view moves every frame of the glide";
  EXPECT_EQ(VirtualCameraRig::FindLive(*engine), follow.GetComponent<VirtualCamera>());
  EXPECT_FALSE(camera->GetComponent<VirtualCameraRig>()->IsBlending());
  EXPECT_NEAR(Length(camera->GetTransform().Position() - follow.GetTransform().Position()), 0, 1e-4f);
}
