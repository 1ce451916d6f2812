#include "game/ui/NumberFormat.h"

#include <cstdio>

#include "engine/core/FloatText.h"

namespace game {

std::string FormatFixed(float value, int decimals) {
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
