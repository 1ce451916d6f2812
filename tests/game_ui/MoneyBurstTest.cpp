// The money burst's pacing and flights, and the scale pulse's swing and period.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/runtime/Engine.h"
#include "engine/tween/Ease.h"
#include "game/GameComponents.h"
#include "game/ui/MoneyExplosion.h"
#include "game/ui/ScaleTweenAnim.h"
#include "support/GameTest.h"

using namespace engine;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 64;

struct BurstTest : gametest::GameTest {
  void SetUp() override {
    GameTest::SetUp();
    StartEngine();
  }
  double Now() const { return engine->GetTime().TimeSinceStart(); }
};

}  // namespace

// Ten sprites, one per frame at most and at least 0.03 s apart; then the departures, oldest first, with
// the same pacing, the first in the frame after the tenth creation. Each flies to where the target is
// at its departure and is switched off, not destroyed, on arrival.
TEST_F(BurstTest, TenMoneySpritesAreMadeAndSentOneAtATimeAtLeastThreeHundredthsApart) {
  constexpr float kStep = 1.0f / 256;  // fine frames, so a shorter wait would show
  GameObject& sprite = engine->CreateTemplate("Bill");
  GameObject& target = engine->CreateObject("Counter");
  target.GetTransform().SetPosition(Vec3(-4, 6, 0));
  GameObject& host = engine->CreateObject("Money Sprites");
  host.GetTransform().SetPosition(Vec3(1, 2, 3));
  host.SetActive(false);
  MoneyExplosion& burst = host.AddComponent<MoneyExplosion>();
  burst.moneySprite = &sprite;
  burst.targetPosition = &target;
  host.SetActive(true);

  std::vector<double> made, sent;
  std::vector<Ref<GameObject>> sprites;  // in order of creation
  std::vector<GameObject*> previous;
  for (int frame = 0; frame < 800; ++frame) {
    if (frame == 110) target.GetTransform().SetPosition(Vec3(-4, 8, 0));  // the target moves mid-burst
    engine->Step(kStep);
    std::vector<GameObject*> now;
    for (const auto& r : burst.MoneyList()) now.push_back(r.Get());
    int departed = 0;
    for (GameObject* o : previous)
      if (std::find(now.begin(), now.end(), o) == now.end()) ++departed;
    int created = 0;
    for (GameObject* o : now)
      if (std::find(previous.begin(), previous.end(), o) == previous.end()) {
        ++created;
        sprites.emplace_back(o);
        made.push_back(Now());
      }
    ASSERT_LE(created, 1) << "at most one sprite made per frame";
    ASSERT_LE(departed, 1) << "at most one sprite sent per frame";
    if (departed) {
      sent.push_back(Now());
      EXPECT_EQ(previous.front(), sprites[sent.size() - 1].Get()) << "the oldest leaves first";
    }
    previous = now;
  }
  ASSERT_EQ(made.size(), 10u);
  ASSERT_EQ(sent.size(), 10u);
  for (std::size_t i = 1; i < 10; ++i) {
    EXPECT_GE(made[i] - made[i - 1], 0.03 - 1e-9) << i;
    EXPECT_GE(sent[i] - sent[i - 1], 0.03 - 1e-9) << i;
  }
  EXPECT_NEAR(sent[0] - made[9], kStep, 1e-9) << "sending starts in the frame after the tenth sprite";
  EXPECT_TRUE(burst.AllMoneyInCanvas());
  ASSERT_LT(sent.front(), 111 * double(kStep));
  ASSERT_GT(sent.back(), 111 * double(kStep)) << "the target moves while sprites are being sent";
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    GameObject* s = sprites[i].Get();
    ASSERT_NE(s, nullptr) << "sprites are never destroyed";
    EXPECT_FALSE(s->ActiveSelf());
    EXPECT_EQ(s->GetTransform().Parent(), nullptr);
    const Vec3 at = s->GetTransform().Position();
    // Sprites that left before the target moved fly to its first place.
    const double moved = 111 * double(kStep) - 1e-9;
    EXPECT_NEAR(glm::length(at - Vec3(-4, sent[i] < moved ? 6 : 8, 0)), 0, 1e-4) << i;
  }
}

// Without a target the sprites stay where the outward flight put them.
TEST_F(BurstTest, SpritesLeaveTheHostTurnedAtTheTopLevelAndSpreadInTheWorldsYZPlane) {
  GameObject& sprite = engine->CreateTemplate("Bill");
  GameObject& host = engine->CreateObject("Money Sprites");
  host.GetTransform().SetPosition(Vec3(1, 2, 3));
  host.AddComponent<MoneyExplosion>().moneySprite = &sprite;
  MoneyExplosion& burst = *host.GetComponent<MoneyExplosion>();
  engine->RunFrames(60, kFrame);
  ASSERT_EQ(burst.MoneyList().size(), 10u);
  int spreadY = 0, spreadZ = 0;
  for (const auto& r : burst.MoneyList()) {
    const Transform& t = r.Get()->GetTransform();
    EXPECT_EQ(t.Parent(), nullptr);
    EXPECT_LT(Angle(t.Rotation(), EulerZXY(Vec3(45, 90, 0))), 1e-2f);
    const Vec3 p = t.Position();
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_LE(std::abs(p.y - 2), 3.0f);
    EXPECT_LE(std::abs(p.z - 3), 3.0f);
    spreadY += std::abs(p.y - 2) > 0.01f;
    spreadZ += std::abs(p.z - 3) > 0.01f;
  }
  EXPECT_GE(spreadY, 8);
  EXPECT_GE(spreadZ, 8);
}

// Each sprite's two flights, sampled 0.2 s into them: out from the burst in 0.5 s with ease-out-back
// (past its place at that point), then to the target in 0.5 s with ease-in-back (first backing away).
// Frames of 0.1 s, so the outward flight is over long before the sprite leaves.
TEST_F(BurstTest, MoneyFlightsRunHalfASecondOutWithAnOvershootAndInWithAWindUp) {
  constexpr float kStep = 0.1f;
  GameObject& sprite = engine->CreateTemplate("Bill");
  GameObject& target = engine->CreateObject("Counter");
  target.GetTransform().SetPosition(Vec3(-4, 6, 0));
  GameObject& host = engine->CreateObject("Money Sprites");
  const Vec3 p(1, 2, 3);
  host.GetTransform().SetPosition(p);
  MoneyExplosion& burst = host.AddComponent<MoneyExplosion>();
  burst.moneySprite = &sprite;
  burst.targetPosition = &target;

  engine->RunFrames(1, kStep);  // the first sprite is made; its flight moves from the next frame on
  ASSERT_EQ(burst.MoneyList().size(), 1u);
  Ref<GameObject> first = burst.MoneyList().front();
  engine->RunFrames(2, kStep);
  const Vec3 outwardSample = first->GetTransform().Position();
  while (!burst.MoneyList().empty() && burst.MoneyList().front().Get() == first.Get()) engine->RunFrames(1, kStep);
  const Vec3 out = first->GetTransform().Position();  // where the outward flight put it: its departure point
  ASSERT_GT(glm::length(out - p), 0.1f);
  engine->RunFrames(2, kStep);
  const Vec3 inwardSample = first->GetTransform().Position();

  const Vec3 expectedOut = p + (out - p) * ApplyEase(Ease::OutBack, 0.2f / 0.5f);
  const Vec3 expectedIn = out + (target.GetTransform().Position() - out) * ApplyEase(Ease::InBack, 0.2f / 0.5f);
  EXPECT_LT(glm::length(outwardSample - expectedOut), 1e-4f);
  EXPECT_LT(glm::length(inwardSample - expectedIn), 1e-4f);
}

// Linear swings of 1.0 s each way between the scale at the first frame and 1.2: a period of 2.0 s.
TEST_F(BurstTest, ScalePulseSwingsBetweenItsScaleAndOnePointTwoWithAPeriodOfTwoSeconds) {
  for (float start : {1.0f, 2.0f}) {
    SCOPED_TRACE(start);
    GameObject& o = engine->CreateObject("Button");
    o.GetTransform().SetLocalScale(Vec3(start));
    o.AddComponent<ScaleTweenAnim>();
    engine->RunFrames(1, kFrame);  // first frame: the tween starts and moves from the next frame on
    const float mid = (start + 1.2f) / 2;
    const std::pair<int, float> samples[] = {{32, mid}, {64, 1.2f}, {96, mid}, {128, start}, {192, 1.2f}, {256, start}};
    int done = 0;
    for (auto [frames, scale] : samples) {
      engine->RunFrames(frames - done, kFrame);
      done = frames;
      EXPECT_NEAR(o.GetTransform().LocalScale().y, scale, 1e-4f) << frames;
    }
    engine->DestroyImmediate(o);
  }
}
