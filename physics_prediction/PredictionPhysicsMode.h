#pragma once
// The physics kind of an object or of a private prediction scene.
#include <cstdint>

#include "engine/core/EnumValues.h"

namespace prediction {

/// 0 is 2D and 1 is 3D; where a default kind is needed it is Physics3D.
enum class PredictionPhysicsMode : std::int32_t { Physics2D = 0, Physics3D = 1 };

}  // namespace prediction

template <>
struct engine::EnumValues<prediction::PredictionPhysicsMode> {
  static constexpr prediction::PredictionPhysicsMode list[] = {prediction::PredictionPhysicsMode::Physics2D,
                                                              prediction::PredictionPhysicsMode::Physics3D};
};
