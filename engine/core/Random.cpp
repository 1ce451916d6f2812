#include "engine/core/Random.h"

namespace engine {

float Random::Range(float min, float max) {
  std::uniform_real_distribution<float> d(min, max);
  return d(_gen);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(_gen);
}

Vec3 Random::InsideUnitSphere() {
  // Rejection sampling: uniform in volume. One draw per statement, last coordinate first, as the
  // recorded runs were made: argument order is the compiler's choice.
  for (;;) {
    const float z = Range(-1.0f, 1.0f);
    const float y = Range(-1.0f, 1.0f);
    const float x = Range(-1.0f, 1.0f);
    const Vec3 p(x, y, z);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    const float y = Range(-1.0f, 1.0f);
    const float x = Range(-1.0f, 1.0f);
    const Vec2 p(x, y);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
