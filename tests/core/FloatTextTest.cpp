// The printf-built float text must be exactly what std::to_chars writes, since the interface shows
// money with it and scene files are written with it, on the desktop and on the web alike.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/FloatText.h"
#include "engine/core/Random.h"

namespace {

std::string ToChars(float value) {
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

TEST(FloatTextTest, PortableFormMatchesToCharsOnChosenValues) {
  // Fixed against scientific, ties, the edges of the exponent range, signs and the specials.
  const float values[] = {0.0f, -0.0f, 0.1f, 0.5f, 1.0f, -2.5f, 5.5f, 10.0f, 100.0f, 1234.5f, 1e6f, 1.5e6f, 123456792.0f,
                          1e7f, 1e15f, 1e20f, 3.4028235e38f, 1e-3f, 1e-4f, 1e-5f, 0.00012f, 1.17549435e-38f, 1e-45f,
                          0.3f, 2.0f / 3.0f, 16777216.0f, 16777218.0f, -1e-10f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (float v : values) EXPECT_EQ(engine::FloatTextPortable(v), ToChars(v)) << "value bits of " << ToChars(v);
  EXPECT_EQ(engine::FloatTextPortable(std::nanf("")), "nan");
}

TEST(FloatTextTest, PortableFormMatchesToCharsOnRandomBitPatterns) {
  engine::Random random;
  random.Seed(7);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    const auto bits = std::uint32_t(random.Range(0, 1 << 30)) << 2 | std::uint32_t(random.Range(0, 4));
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(engine::FloatTextPortable(v), ToChars(v));
    ++compared;
  }
  EXPECT_GT(compared, 19000);
}

}  // namespace
