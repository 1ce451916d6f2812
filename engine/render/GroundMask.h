#pragma once
// Where the ground has been mown: a grid of cells over a rectangle of the XZ plane, centred on its
// object's position, at the height of that position. Ground brushes paint it as they move (the
// render-data system calls Paint), the renderer draws painted cells as short, light grass, and a run
// without a window keeps it as data: PaintedCells() counts what was mown. Cells never unpaint.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class GroundMask : public Behaviour {
 public:
  /// Metres covered along X and Z.
  Vec2 size{100, 100};
  /// Metres per cell along both axes.
  float cellSize = 0.25f;

  int Width() const { return _width; }
  int Height() const { return _height; }
  /// Coverage of each cell, 0 (grass) to 255 (mown), rows along +Z from the rectangle's -Z edge.
  const std::vector<std::uint8_t>& Cells() const { return _cells; }
  std::uint8_t CellAt(Vec3 worldPoint) const;
  /// Cells with any coverage.
  int PaintedCells() const { return _painted; }
  /// The world XZ of the rectangle's (-X, -Z) corner, and the plane's height.
  Vec2 Origin() const;
  float PlaneHeight() const;

  /// Mows a stroke of `radius` metres from `from` to `to` (points projected onto the plane).
  void Paint(Vec3 from, Vec3 to, float radius);

  /// Rises with every change; each row remembers the value of its last change, so a reader that keeps
  /// the value it last saw can copy only the rows changed since.
  std::uint64_t Version() const { return _version; }
  std::uint64_t RowVersion(int row) const { return _rowVersions[std::size_t(row)]; }

  void OnCreate() override;

 private:
  void PaintDisc(Vec2 centre, float radius);
  std::vector<std::uint8_t> _cells;
  std::vector<std::uint64_t> _rowVersions;
  int _width = 0, _height = 0, _painted = 0;
  std::uint64_t _version = 0;
};

/// Mows its ground mask (the first enabled one of the engine) under its object while the object moves
/// faster than `minSpeed` within `reach` metres of the mask's plane: on a ball, under its blade.
class GroundBrush : public Behaviour {
 public:
  float radius = 0.6f;
  float minSpeed = 1;
  float reach = 1;

  /// Called by the render-data system after the frame's steps, with the frame's time.
  void Stroke(GroundMask& mask, float dt);

 private:
  Vec3 _last{0};
  bool _hasLast = false;
};

}  // namespace engine
