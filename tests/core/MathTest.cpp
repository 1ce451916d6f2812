// Rotation helpers against hand-computed values.
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {
void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathTest, EulerAnglesApplyZThenXThenY) {
  // 90 about z turns +x into +y; then 90 about x turns +y into +z; then 90 about y turns +z into +x.
  Quat q = EulerZXY({90, 90, 90});
  ExpectVec(q * Vec3(1, 0, 0), Vec3(1, 0, 0));
  ExpectVec(EulerZXY({0, 90, 0}) * Vec3(0, 0, 1), Vec3(1, 0, 0));
  ExpectVec(EulerZXY({45, 90, 0}) * Vec3(0, 0, 1), Vec3(0.7071068f, -0.7071068f, 0));
  Vec3 back = ToEulerZXY(EulerZXY({30, 40, 50}));
  ExpectVec(back, Vec3(30, 40, 50), 1e-3f);
}

TEST(MathTest, LookRotationPointsForwardWithUpInPlane) {
  Quat q = LookRotation({1, 0, 0}, {0, 1, 0});
  ExpectVec(q * Vec3(0, 0, 1), Vec3(1, 0, 0));
  ExpectVec(q * Vec3(0, 1, 0), Vec3(0, 1, 0));
  Quat rolled = LookRotation({0, 0, 1}, {1, 0, 0});
  ExpectVec(rolled * Vec3(0, 1, 0), Vec3(1, 0, 0));
  ExpectVec(LookRotation({0, 1, 0}, {0, 1, 0}) * Vec3(0, 0, 1), Vec3(0, 1, 0));  // parallel up still works
}

TEST(MathTest, RotateTowardsTurnsByAtMostTheGivenAngle) {
  Quat from = IdentityQuat();
  Quat to = AngleAxis(90, {0, 1, 0});
  EXPECT_NEAR(Angle(from, RotateTowards(from, to, 4)), 4.0f, 1e-3f);
  EXPECT_NEAR(Angle(to, RotateTowards(from, to, 200)), 0.0f, 1e-3f);
  Quat nearly = AngleAxis(0.01f, {0, 1, 0});
  EXPECT_EQ(RotateTowards(from, nearly, 0.001f), nearly) << "|dot| > 0.999999 counts as equal";
}

TEST(MathTest, SlerpUnclampedExtrapolates) {
  Quat a = IdentityQuat(), b = AngleAxis(30, {0, 0, 1});
  EXPECT_NEAR(Angle(a, SlerpUnclamped(a, b, 2.0f)), 60.0f, 1e-2f);
}

TEST(MathTest, RandomPointsLieInsideTheUnitShapesAndRepeatForASeed) {
  Random r(7), again(7);
  for (int i = 0; i < 1000; ++i) {
    Vec3 p = r.InsideUnitSphere();
    EXPECT_LE(glm::length(p), 1.0f);
    EXPECT_EQ(p, again.InsideUnitSphere());
    EXPECT_LE(glm::length(r.InsideUnitCircle()), 1.0f);
    again.InsideUnitCircle();
  }
}

// The draws behind a point come in one fixed order (z, then y, then x), whichever compiler built the
// program: a seeded run on one build must replay on another.
TEST(MathTest, RandomPointsDrawTheirCoordinatesInAFixedOrder) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    Random points(seed), sphereDraws(seed);
    Vec3 expected;
    for (;;) {
      expected.z = sphereDraws.Range(-1.0f, 1.0f);
      expected.y = sphereDraws.Range(-1.0f, 1.0f);
      expected.x = sphereDraws.Range(-1.0f, 1.0f);
      if (glm::dot(expected, expected) <= 1.0f) break;
    }
    EXPECT_EQ(points.InsideUnitSphere(), expected);
    Vec2 circle;
    for (;;) {
      circle.y = sphereDraws.Range(-1.0f, 1.0f);
      circle.x = sphereDraws.Range(-1.0f, 1.0f);
      if (glm::dot(circle, circle) <= 1.0f) break;
    }
    EXPECT_EQ(points.InsideUnitCircle(), circle);
  }
}
