// The blade: one endless turn every 0.5 s about the up direction taken at the start, one tween
// however often Spin is called, and a stop that freezes it and hides the sprite.
#include "BallFixture.h"

#include "engine/tween/TweenSystem.h"

namespace balltest {
namespace {

class BladeSpin : public gametest::GameTest {
 protected:
  GameObject* sprite = nullptr;
  BladeSpinController* blade = nullptr;

  void SetUp() override {
    GameTest::SetUp();
    StartEngine();
    GameObject& ballObject = engine->CreateObject("Ball");
    GameObject& bladeObject = engine->CreateObject("Blade", ballObject.GetTransform());
    // Tilted: the blade's up is world (0, 0, 1), so the spin must not assume world up.
    bladeObject.GetTransform().SetLocalRotation(AngleAxis(90, Vec3(1, 0, 0)));
    sprite = &engine->CreateObject("Sprite", ballObject.GetTransform());
    sprite->SetActive(false);
    blade = &bladeObject.AddComponent<BladeSpinController>();
    blade->_sprite = sprite;
  }
  /// Degrees the blade has turned about world z since the start (its captured axis).
  float Turned() const {
    Vec3 r = blade->GetTransform().Right();
    float deg = std::atan2(r.y, r.x) * kRadToDeg;
    return deg < 0 ? deg + 360 : deg;
  }
};

TEST_F(BladeSpin, TurnsSevenHundredTwentyDegreesPerSecondWithoutABreak) {
  blade->Spin();
  EXPECT_TRUE(blade->onIsSpinning());
  EXPECT_TRUE(sprite->ActiveSelf());
  engine->RunFrames(5, kFrame);  // 0.1 s
  EXPECT_NEAR(Turned(), 72.0f, 0.01f);
  engine->RunFrames(25, kFrame);  // 0.6 s: one full turn plus 72 degrees
  EXPECT_NEAR(Turned(), 72.0f, 0.01f);
  engine->RunFrames(10, kFrame);  // 0.8 s
  EXPECT_NEAR(Turned(), 216.0f, 0.01f);
}

TEST_F(BladeSpin, SpinTwiceStartsOneTweenAndStopFreezesAndHides) {
  TweenSystem& tweens = GetTweens(*engine);
  blade->Spin();
  engine->RunFrames(3, kFrame);
  blade->Spin();
  EXPECT_EQ(tweens.ActiveCount(), 1u);

  blade->StopSpin();
  EXPECT_FALSE(blade->onIsSpinning());
  EXPECT_FALSE(sprite->ActiveSelf());
  const float stoppedAt = Turned();
  engine->RunFrames(10, kFrame);
  EXPECT_NEAR(Turned(), stoppedAt, 1e-4);

  // A new spin starts a new tween; the paused one is left as it is.
  blade->Spin();
  EXPECT_TRUE(sprite->ActiveSelf());
  EXPECT_EQ(tweens.ActiveCount(), 2u);
  engine->RunFrames(5, kFrame);
  EXPECT_NEAR(std::fmod(Turned() - stoppedAt + 360.0f, 360.0f), 72.0f, 0.01f);
}

TEST_F(BladeSpin, StopBeforeAnySpinAndSpinWithoutASpriteAreHarmless) {
  blade->_sprite = nullptr;
  blade->StopSpin();
  EXPECT_FALSE(blade->onIsSpinning());
  blade->Spin();
  engine->RunFrames(5, kFrame);
  EXPECT_NEAR(Turned(), 72.0f, 0.01f);
}

}  // namespace
}  // namespace balltest

namespace balltest {
namespace {

// Scene files bind buttons and fields by these names; a renamed one would silently unbind them.
TEST_F(BallFixture, SceneDataReachesBallPiecesByTheirRegisteredNames) {
  Build();
  const ComponentRegistry& registry = engine->GetRegistry();
  for (const char* field : {"lineRenderer", "aimArrow", "shotPower", "rampTagName", "isClosestBall", "_isIdle"})
    EXPECT_NE(registry.Find("BallLaunchController")->FindField(field), nullptr) << field;
  EXPECT_NE(registry.Find("TouchPad")->FindField("Rotatable"), nullptr);
  EXPECT_NE(registry.Find("TouchPad")->FindField("istouchpadactive"), nullptr);
  EXPECT_NE(registry.Find("BladeSpinController")->FindField("_sprite"), nullptr);

  EXPECT_TRUE(registry.Invoke(*pad, "ActivateTouchpad"));
  EXPECT_TRUE(pad->istouchpadactive);
  EXPECT_TRUE(registry.Invoke(*pad, "DeactivateTouchpad"));
  EXPECT_FALSE(pad->istouchpadactive);
  EXPECT_TRUE(registry.Invoke(*blade, "Spin"));
  EXPECT_TRUE(blade->onIsSpinning());
  EXPECT_TRUE(registry.Invoke(*blade, "StopSpin"));
  EXPECT_FALSE(blade->onIsSpinning());
}

}  // namespace
}  // namespace balltest
