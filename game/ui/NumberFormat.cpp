#include "game/ui/NumberFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/FloatText.h"

namespace game {

std::string FormatFixed(float value, int decimals) {
  static constexpr double kScale[] = {1, 10, 100, 1000};
  if (decimals >= 0 && decimals <= 3 && std::isfinite(value)) {
    // A float times at most 1000 has at most 34 significant bits, so the product is exact in a double
    // and rounding it to a whole number rounds as printf does (to nearest, ties to even), at a small
    // part of printf's cost: every ball's label and every frame's money text come here.
    const double scaled = std::nearbyint(std::fabs(double(value)) * kScale[decimals]);
    if (scaled < 1e15) {
      auto digits = std::uint64_t(scaled);
      char buffer[24];
      char* const end = buffer + sizeof buffer;
      char* p = end;
      for (int i = 0; i < decimals; ++i, digits /= 10) *--p = char('0' + digits % 10);
      if (decimals > 0) *--p = '.';
      do *--p = char('0' + digits % 10);
      while (digits /= 10);
      if (std::signbit(value)) *--p = '-';
      return std::string(p, end);
    }
  }
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, double(value));
  if (n < 0) return {};
  // Values too large for the buffer are cut rather than overrun it.
  return std::string(buffer, std::size_t(n) < sizeof buffer ? std::size_t(n) : sizeof buffer - 1);
}

std::string FormatGeneral(float value) {
  return engine::FloatText(value);
}

}  // namespace game
