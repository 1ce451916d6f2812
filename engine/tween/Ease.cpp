/*
 * Evaluates each curve as a polynomial without clamping t; InBack(0.5) is about -0.088 and its
 * mirror OutBack(0.5) about 1.088.
 */
#include "engine/tween/Ease.h"

namespace engine {

float ApplyEase(Ease ease, float t) {
  constexpr float c1 = 1.70158f;
  constexpr float c3 = c1 + 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

}  // namespace engine
