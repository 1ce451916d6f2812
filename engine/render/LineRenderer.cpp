/*
 * Keeps a polyline's points in the space that useWorldSpace names and converts them only when
 * WorldPositions is asked. Single-point reads and writes pass through CheckIndex first, so a bad
 * index throws before the vector is touched.
 */
#include "engine/render/LineRenderer.h"

#include <stdexcept>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
  // Must come before the cast below, where -1 would turn into a huge unsigned size.
  if (count < 0)
    throw std::invalid_argument("LineRenderer on '" + GetGameObject().Name() + "': point count " + std::to_string(count) +
                                " is negative");
  positions.resize(std::size_t(count), Vec3(0));
}

void LineRenderer::CheckIndex(int index, const char* operation) const {
  // With 3 points, index 3 reports "outside 0..2 (3 points)"; an empty list rejects every index.
  if (index < 0 || index >= PositionCount())
    throw std::out_of_range(std::string("LineRenderer::") + operation + " on '" + GetGameObject().Name() + "': index " +
                            std::to_string(index) + " outside 0.." + std::to_string(PositionCount() - 1) + " (" +
                            std::to_string(PositionCount()) + " points)");
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  CheckIndex(index, "SetPosition");
  positions[std::size_t(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  CheckIndex(index, "GetPosition");
  return positions[std::size_t(index)];
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vec3> out;
  out.reserve(positions.size());
  for (const Vec3& p : positions) out.push_back(GetTransform().TransformPoint(p));
  return out;
}

}  // namespace engine
