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
  // Rejection sampling keeps the distribution uniform in volume.
  for (;;) {
    Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
