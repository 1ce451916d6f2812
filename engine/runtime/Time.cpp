/*
 * Sets the fixed step, throwing and keeping the old value if the new one is unusable.
 */
#include "engine/runtime/Time.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

void Time::SetFixedDeltaTime(float seconds) {
  // The negated comparison also catches NaN.
  if (!(seconds > 0) || !std::isfinite(seconds))
    throw std::invalid_argument("the fixed step must be a positive number of seconds, got " + std::to_string(seconds));
  _fixedDeltaTime = seconds;
}

}  // namespace engine
