#pragma once
// One sample of a recorded path: a position and a rotation.
#include "engine/core/Math.h"
#include "engine/scene/Transform.h"

namespace prediction {

class PredictionCoordinate {
 public:
  PredictionCoordinate(engine::Vec3 position, engine::Quat rotation) : _position(position), _rotation(rotation) {}

  engine::Vec3 Position() const { return _position; }
  engine::Quat Rotation() const { return _rotation; }

  /// The transform's world position and rotation.
  static PredictionCoordinate From(const engine::Transform& transform);
  /// World (0) or local (Self, 1) position and rotation; PredictionNotImplemented for any other space.
  static PredictionCoordinate From(const engine::Transform& transform, engine::Space space);

 private:
  engine::Vec3 _position;
  engine::Quat _rotation;
};

}  // namespace prediction
