#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "game/ui/NumberFormat.h"

namespace game {
namespace {

std::string Printed(float value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, double(value));
  return buffer;
}

// Fixed decimals read exactly as printf writes them: ties to even on the exact binary value, the
// sign of a negative value that rounds to zero, huge and non-finite values.
TEST(NumberFormat, FixedDecimalsAreWhatPrintfWrites) {
  struct Case {
    float value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.1f, 1, "0.1"},         {0.25f, 1, "0.2"},     {0.75f, 1, "0.8"},      {0.35f, 1, "0.3"},
      {0.45f, 1, "0.4"},        {2.5f, 0, "2"},        {3.5f, 0, "4"},         {0.5f, 0, "0"},
      {2.675f, 2, "2.67"},      {12.3f, 2, "12.30"},   {-0.04f, 1, "-0.0"},    {-0.0f, 2, "-0.00"},
      {-7.125f, 2, "-7.12"},    {1280, 0, "1280"},     {0.0005f, 3, "0.001"},  {1e14f, 1, "100000000376832.0"},
      {1e16f, 1, "10000000272564224.0"},               {0.123456f, 4, "0.1235"},
      {std::numeric_limits<float>::infinity(), 2, "inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " with " + std::to_string(c.decimals));
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text);
    EXPECT_EQ(FormatFixed(c.value, c.decimals), Printed(c.value, c.decimals));
  }
  EXPECT_EQ(FormatFixed(std::numeric_limits<float>::quiet_NaN(), 1), Printed(std::numeric_limits<float>::quiet_NaN(), 1));
  // Every float of a wide sweep of magnitudes, both signs.
  for (std::uint32_t bits = 0x30000000u; bits < 0x5a000000u; bits += 0x00012345u)
    for (std::uint32_t sign : {0u, 0x80000000u}) {
      float value;
      const std::uint32_t b = bits | sign;
      std::memcpy(&value, &b, sizeof value);
      for (int decimals = 0; decimals <= 3; ++decimals)
        ASSERT_EQ(FormatFixed(value, decimals), Printed(value, decimals)) << value << " with " << decimals;
    }
}

}  // namespace
}  // namespace game
