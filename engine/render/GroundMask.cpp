/*
 * Paints the path of moving brushes into a grid of coverage bytes over the XZ plane. OnCreate must
 * run first, as it dimensions the grid; until then Paint does nothing and CellAt returns 0. Stroke
 * joins a brush's previous and current positions, Paint splits that segment into discs, and
 * PaintDisc raises cells and stamps the changed rows with the version Paint has just advanced.
 */
#include "engine/render/GroundMask.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void GroundMask::OnCreate() {
  // The negated tests also reject NaN, which `<= 0` would let through.
  if (!(cellSize > 0) || !(size.x > 0) || !(size.y > 0))
    throw std::invalid_argument("GroundMask on '" + GetGameObject().Name() + "': size and cellSize must be above 0");
  _width = std::max(1, int(std::ceil(size.x / cellSize)));
  _height = std::max(1, int(std::ceil(size.y / cellSize)));
  // Multiplied in 64 bits, as an int product could overflow and slip under the limit.
  if (std::int64_t(_width) * _height > 16 * 1024 * 1024)
    throw std::invalid_argument("GroundMask on '" + GetGameObject().Name() + "': more than 16M cells; raise cellSize");
  _cells.assign(std::size_t(_width) * std::size_t(_height), 0);
  _rowVersions.assign(std::size_t(_height), 0);
  _painted = 0;
  _version = 0;
}

Vec2 GroundMask::Origin() const {
  Vec3 p = GetTransform().Position();
  return {p.x - 0.5f * size.x, p.z - 0.5f * size.y};
}

float GroundMask::PlaneHeight() const { return GetTransform().Position().y; }

std::uint8_t GroundMask::CellAt(Vec3 worldPoint) const {
  Vec2 o = Origin();
  // Floor, not a plain cast: -0.4 must become -1 and fall outside, where a cast would give column
  // 0.
  int x = int(std::floor((worldPoint.x - o.x) / cellSize)), z = int(std::floor((worldPoint.z - o.y) / cellSize));
  if (x < 0 || z < 0 || x >= _width || z >= _height) return 0;
  return _cells[std::size_t(z) * std::size_t(_width) + std::size_t(x)];
}

void GroundMask::Paint(Vec3 from, Vec3 to, float radius) {
  if (_cells.empty() || !(radius > 0)) return;
  ++_version;
  const Vec2 a{from.x, from.z}, b{to.x, to.z};
  const float length = glm::length(b - a);
  // Discs half a radius apart make a stroke with no waist between them.
  const int steps = std::min(4096, int(std::ceil(length / (0.5f * radius))));
  // A radius of 1 and a length of 2.2 give 5 steps, so 6 discs; a zero-length stroke has no steps
  // and paints one disc at b without dividing by zero.
  for (int i = 0; i <= steps; ++i) PaintDisc(steps ? a + (b - a) * (float(i) / float(steps)) : b, radius);
}

void GroundMask::PaintDisc(Vec2 centre, float radius) {
  const Vec2 o = Origin();
  const float cx = (centre.x - o.x) / cellSize, cz = (centre.y - o.y) / cellSize, r = radius / cellSize;
  const int x0 = std::max(0, int(std::floor(cx - r))), x1 = std::min(_width - 1, int(std::ceil(cx + r)));
  const int z0 = std::max(0, int(std::floor(cz - r))), z1 = std::min(_height - 1, int(std::ceil(cz + r)));
  for (int z = z0; z <= z1; ++z) {
    bool changed = false;
    for (int x = x0; x <= x1; ++x) {
      const float d = std::hypot(float(x) + 0.5f - cx, float(z) + 0.5f - cz);
      // Full inside, a soft rim of a cell at the edge.
      const float coverage = std::clamp(r - d, 0.0f, 1.0f);
      // In cell units, r = 2 and d = 1.4 give a coverage of 0.6, stored as 153.
      const auto value = std::uint8_t(std::lround(255 * coverage));
      std::uint8_t& cell = _cells[std::size_t(z) * std::size_t(_width) + std::size_t(x)];
      // The larger value stays, so the soft rim of a later disc never dulls a cell already mown.
      if (value <= cell) continue;
      if (cell == 0) ++_painted;
      cell = value;
      changed = true;
    }
    if (changed) _rowVersions[std::size_t(z)] = _version;
  }
}

void GroundBrush::Stroke(GroundMask& mask, float dt) {
  const Vec3 now = GetTransform().Position();
  const bool moving = _hasLast && dt > 0 && glm::length(now - _last) > minSpeed * dt;
  if (moving && std::abs(now.y - mask.PlaneHeight()) <= reach) mask.Paint(_last, now, radius);
  // Recorded even when nothing was painted, so a brush coming back within reach starts from its
  // latest position instead of mowing the gap.
  _last = now;
  _hasLast = true;
}

}  // namespace engine
