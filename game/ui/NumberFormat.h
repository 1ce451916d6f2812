#pragma once
// The number formats the interface shows: fixed decimals for money and income, the shortest form that
// reads back as the same float for prices ("2", "1280", "0.1").
#include <string>

namespace game {

/// `value` with exactly `decimals` digits after the point (12.3 with 2 shows as "12.30").
std::string FormatFixed(float value, int decimals);
/// The shortest text that reads back as `value`, without fixed decimals.
std::string FormatGeneral(float value);

}  // namespace game
