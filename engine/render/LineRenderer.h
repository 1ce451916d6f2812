#pragma once
// A polyline through a list of points, its colour and width shading from start to end.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class LineRenderer : public Behaviour {
 public:
  /// Points are world positions when true, else positions in the object's local space.
  bool useWorldSpace = true;
  Color startColor;
  Color endColor;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  /// The points (editor-set; prefer the operations below at run time).
  std::vector<Vec3> positions;

  int PositionCount() const { return int(positions.size()); }
  /// Grows (new points at the origin) or shrinks the point list; throws std::invalid_argument below 0.
  void SetPositionCount(int count);
  /// Throws std::out_of_range naming the index and the count when `index` is not a point.
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;
  /// Every point in world space (local points are carried through the object's transform).
  std::vector<Vec3> WorldPositions() const;

 private:
  void CheckIndex(int index, const char* operation) const;
};

}  // namespace engine
