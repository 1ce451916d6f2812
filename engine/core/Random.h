#pragma once
// A seedable random source. Headless runs seed it so the same scene, seed and input give the same run.
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : _gen(seed) {}
  void Seed(std::uint64_t seed) { _gen.seed(seed); }

  /// Uniform in [min, max).
  float Range(float min, float max);
  /// Uniform in [min, max) for integers (max exclusive).
  int Range(int min, int max);
  /// A point uniformly distributed inside the unit sphere.
  Vec3 InsideUnitSphere();
  /// A point uniformly distributed inside the unit circle.
  Vec2 InsideUnitCircle();

 private:
  std::mt19937_64 _gen;
};

}  // namespace engine
