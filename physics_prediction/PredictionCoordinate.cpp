/*
 * Takes a transform's position and rotation as one sample, in world space unless the caller asks
 * for local space.
 */
#include "physics_prediction/PredictionCoordinate.h"

#include "physics_prediction/PredictionErrors.h"

namespace prediction {

PredictionCoordinate PredictionCoordinate::From(const engine::Transform& transform) {
  return From(transform, engine::Space::World);
}

PredictionCoordinate PredictionCoordinate::From(const engine::Transform& transform, engine::Space space) {
  switch (space) {
    case engine::Space::World: return PredictionCoordinate(transform.Position(), transform.Rotation());
    case engine::Space::Self: return PredictionCoordinate(transform.LocalPosition(), transform.LocalRotation());
  }
  // Reached only by a space value that matches neither case, so such a value never yields a
  // sample.
  throw PredictionNotImplemented();
}

}  // namespace prediction
