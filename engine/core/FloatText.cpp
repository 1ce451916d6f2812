#include "engine/core/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string FloatTextPortable(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0.0f) return sign + "0";
  // The fewest significant digits that read back as the same float (at most 9 for any float).
  char buf[48];
  int precision = 1;
  for (; precision < 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, double(std::fabs(value)));
    if (std::strtof(buf, nullptr) == std::fabs(value)) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, double(std::fabs(value)));
  std::string text = buf;
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, e);
  if (digits.size() > 1) digits.erase(1, 1);  // drop the point: "1.25" -> "125"
  const int exponent = std::atoi(text.c_str() + e + 1);
  const int count = int(digits.size());

  std::string scientific = digits.substr(0, 1);
  if (count > 1) scientific += "." + digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  scientific += exp;

  std::string fixed;
  if (exponent < 0) fixed = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
  else if (count - 1 <= exponent) {
    // A whole number in fixed form shows all its digits, as the float holds them: 123456792, not 123456790.
    std::snprintf(buf, sizeof buf, "%.0f", double(std::fabs(value)));
    fixed = buf;
  }
  else fixed = digits.substr(0, std::size_t(exponent + 1)) + "." + digits.substr(std::size_t(exponent + 1));

  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

std::string FloatText(float value) {
#if defined(__cpp_lib_to_chars)
  char buf[48];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
#else
  return FloatTextPortable(value);
#endif
}

}  // namespace engine
