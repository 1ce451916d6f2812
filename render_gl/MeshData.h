#pragma once
// Triangle meshes on the CPU: the built-in primitive shapes and convex hulls, low-poly so that the
// software rasteriser keeps up (a sphere is 80 triangles). Vertices carry a position and a normal.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace render_gl {

struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside
  int TriangleCount() const { return int(indices.size() / 3); }
};

/// The mesh of a built-in shape, in the sizes MeshRenderer documents.
MeshData PrimitiveMesh(engine::PrimitiveType type);

/// The convex hull of `points`, flat-shaded; empty when the points span no volume.
MeshData ConvexHullMesh(const std::vector<engine::Vec3>& points);

}  // namespace render_gl
