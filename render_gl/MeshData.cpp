/*
 * Builds indexed triangle lists for the primitive shapes and for convex hulls, without touching
 * GL. Flat faces go through AddFlatPolygon, which gives each face its own vertices so that edges
 * stay sharp; round surfaces use radial normals so that shading blends across triangles. Index
 * order and normals must agree, since the renderer culls by winding and not by normal.
 */
#include "render_gl/MeshData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace render_gl {
namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265f;

void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m.indices.insert(m.indices.end(), {a, b, c});
}

std::uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n) {
  m.vertices.push_back({p, n});
  return std::uint32_t(m.vertices.size() - 1);
}

// A flat polygon, its points in order counter-clockwise seen from outside, as a fan.
void AddFlatPolygon(MeshData& m, const std::vector<Vec3>& ring, Vec3 normal) {
  std::uint32_t first = std::uint32_t(m.vertices.size());
  for (Vec3 p : ring) AddVertex(m, p, normal);
  for (std::uint32_t i = 1; i + 1 < ring.size(); ++i) AddTriangle(m, first, first + i, first + i + 1);
}

// An icosahedron split once: 80 triangles, smooth normals, diameter 1.
MeshData Sphere() {
  // The golden ratio, about 1.618, places the twelve corners of a regular icosahedron.
  const float t = (1 + std::sqrt(5.0f)) / 2;
  std::vector<Vec3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<std::array<std::uint32_t, 3>> faces = {
      {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
      {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
  // Corners go onto the unit sphere first, so the normalised midpoints added later lie on the same
  // sphere.
  for (Vec3& v : p) v = glm::normalize(v);
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
  // Two faces share each edge and name its ends in opposite order. The sorted key lets the second
  // face reuse the first one's midpoint: 12 corners and 30 edges give 42 vertices.
  auto mid = [&](std::uint32_t a, std::uint32_t b) {
    auto key = std::minmax(a, b);
    auto it = midpoints.find(key);
    if (it != midpoints.end()) return it->second;
    p.push_back(glm::normalize(p[a] + p[b]));
    return midpoints[key] = std::uint32_t(p.size() - 1);
  };
  MeshData m;
  std::vector<std::array<std::uint32_t, 3>> split;
  for (auto [a, b, c] : faces) {
    std::uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
    // Three corner triangles and the middle one, each wound like the face they replace; 20 faces
    // become 80.
    split.push_back({a, ab, ca});
    split.push_back({b, bc, ab});
    split.push_back({c, ca, bc});
    split.push_back({ab, bc, ca});
  }
  // On a unit sphere the position is also the normal; halving it gives diameter 1.
  for (Vec3 v : p) AddVertex(m, v * 0.5f, v);
  for (auto [a, b, c] : split) AddTriangle(m, a, b, c);
  return m;
}

MeshData Cube() {
  MeshData m;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {1.0f, -1.0f}) {
      Vec3 n = axes[axis] * sign;
      Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      // Swapping keeps u x v equal to n on the negative side. For -X, u becomes Z and v becomes Y,
      // and Z x Y is -X; without the swap these faces would wind inwards.
      if (sign < 0) std::swap(u, v);
      Vec3 c = n * 0.5f;
      AddFlatPolygon(m, {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f, c - u * 0.5f + v * 0.5f}, n);
    }
  return m;
}

// Angles run from +X towards +Z. With 12 segments a step is 30 degrees, so i = 3 lands on +Z and i
// = 12 returns to the start.
Vec3 Around(int i, int segments, float radius, float y) {
  float a = 2 * kPi * float(i) / float(segments);
  return {radius * std::cos(a), y, radius * std::sin(a)};
}

// Cylinder of diameter 1 and height 2 about the Y axis.
MeshData Cylinder() {
  constexpr int kSegments = 12;
  MeshData m;
  for (int i = 0; i < kSegments; ++i) {
    Vec3 a = Around(i, kSegments, 0.5f, 0), b = Around(i + 1, kSegments, 0.5f, 0);
    // The points still have y = 0 here, so the normals are horizontal, and neighbouring panels
    // agree on them along their common edge.
    Vec3 na = glm::normalize(a), nb = glm::normalize(b);
    std::uint32_t v0 = AddVertex(m, a + Vec3(0, -1, 0), na), v1 = AddVertex(m, b + Vec3(0, -1, 0), nb);
    std::uint32_t v2 = AddVertex(m, b + Vec3(0, 1, 0), nb), v3 = AddVertex(m, a + Vec3(0, 1, 0), na);
    AddTriangle(m, v0, v2, v1);
    AddTriangle(m, v0, v3, v2);
  }
  std::vector<Vec3> top, bottom;
  for (int i = 0; i < kSegments; ++i) {
    // Falling angles wind around +Y and rising ones around -Y, so the two caps are listed in
    // opposite directions.
    top.push_back(Around(kSegments - i, kSegments, 0.5f, 1));
    bottom.push_back(Around(i, kSegments, 0.5f, -1));
  }
  AddFlatPolygon(m, top, {0, 1, 0});
  AddFlatPolygon(m, bottom, {0, -1, 0});
  return m;
}

// Capsule of diameter 1 and height 2: a unit-high cylinder between two half spheres.
MeshData Capsule() {
  constexpr int kSegments = 12, kRings = 3;
  MeshData m;
  // Rings from the bottom pole to the top pole, each with the centre of its half sphere.
  struct Ring {
    float radius, y, centreY;
  };
  std::vector<Ring> rings;
  for (int r = 0; r <= kRings; ++r) {
    // With three steps the angles are -90, -60, -30 and 0 degrees: from the pole at y = -1 up to a
    // full ring at y = -0.5.
    float a = -kPi / 2 + (kPi / 2) * float(r) / kRings;
    rings.push_back({0.5f * std::cos(a), 0.5f * std::sin(a) - 0.5f, -0.5f});
  }
  // This half starts with a full ring at y = 0.5, so the strip joining the halves forms the
  // straight side.
  for (int r = 0; r <= kRings; ++r) {
    float a = (kPi / 2) * float(r) / kRings;
    rings.push_back({0.5f * std::cos(a), 0.5f * std::sin(a) + 0.5f, 0.5f});
  }
  // Each ring repeats its first point at the end, so i + 1 never has to wrap around.
  const std::uint32_t stride = kSegments + 1;
  for (const Ring& ring : rings)
    for (int i = 0; i <= kSegments; ++i) {
      Vec3 p = Around(i, kSegments, ring.radius, ring.y);
      AddVertex(m, p, glm::normalize(p - Vec3(0, ring.centreY, 0)));
    }
  for (std::uint32_t r = 0; r + 1 < rings.size(); ++r)
    for (std::uint32_t i = 0; i < kSegments; ++i) {
      std::uint32_t a = r * stride + i, b = a + 1, c = a + stride, d = c + 1;
      // Next to a pole one of the two triangles has no area: leave it out.
      if (rings[r].radius > 1e-4f) AddTriangle(m, a, d, b);
      if (rings[r + 1].radius > 1e-4f) AddTriangle(m, a, c, d);
    }
  return m;
}

MeshData Plane() {
  MeshData m;
  AddFlatPolygon(m, {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 0});
  return m;
}

MeshData Quad() {
  MeshData m;
  AddFlatPolygon(m, {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}}, {0, 0, -1});
  return m;
}

}  // namespace

MeshData PrimitiveMesh(engine::PrimitiveType type) {
  switch (type) {
    case engine::PrimitiveType::Sphere: return Sphere();
    case engine::PrimitiveType::Cube: return Cube();
    case engine::PrimitiveType::Cylinder: return Cylinder();
    case engine::PrimitiveType::Capsule: return Capsule();
    case engine::PrimitiveType::Plane: return Plane();
    case engine::PrimitiveType::Quad: return Quad();
  }
  return Cube();
}

// Each triple of distinct points proposes a plane, which is a face if no point lies outside it;
// all points on it then form one polygon. The eight corners of a cube give 56 triples but six
// faces. The work grows with about the fourth power of the point count.
MeshData ConvexHullMesh(const std::vector<Vec3>& input) {
  // Brute force over point triples: hulls here have a handful of points (ramps, wedges).
  std::vector<Vec3> points;
  for (Vec3 p : input)
    if (std::none_of(points.begin(), points.end(), [&](Vec3 q) { return glm::length(p - q) < 1e-5f; })) points.push_back(p);
  Vec3 lo(1e30f), hi(-1e30f);
  for (Vec3 p : points) lo = glm::min(lo, p), hi = glm::max(hi, p);
  // The tolerance follows the size: 0.0001 up to a diagonal of 1, and 0.001 for a diagonal of 10.
  const float eps = 1e-4f * std::max(1.0f, glm::length(hi - lo));
  Vec3 centre(0);
  for (Vec3 p : points) centre += p;
  if (!points.empty()) centre /= float(points.size());

  MeshData m;
  std::vector<std::pair<Vec3, float>> planes;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      for (std::size_t k = j + 1; k < n; ++k) {
        Vec3 normal = glm::cross(points[j] - points[i], points[k] - points[i]);
        // Points on one line span no plane, and their cross product could not be normalised.
        if (glm::length(normal) < eps * eps) continue;
        normal = glm::normalize(normal);
        float d = glm::dot(normal, points[i]);
        // The average point lies within the hull, so a normal facing it points inwards. Negating
        // both normal and distance describes the same plane from the other side.
        if (glm::dot(normal, centre) > d) normal = -normal, d = -d;
        bool outside = false;
        for (Vec3 p : points) outside = outside || glm::dot(normal, p) > d + eps;
        if (outside) continue;
        bool known = false;
        // A face with four corners is found by four triples; only the first may add its polygon.
        for (auto& [pn, pd] : planes) known = known || (glm::dot(pn, normal) > 1 - 1e-5f && std::abs(pd - d) < eps);
        if (known) continue;
        planes.push_back({normal, d});
        // Every point on the plane, ordered around their centre, counter-clockwise seen from outside.
        std::vector<Vec3> face;
        for (Vec3 p : points)
          if (std::abs(glm::dot(normal, p) - d) <= eps) face.push_back(p);
        Vec3 faceCentre(0);
        for (Vec3 p : face) faceCentre += p;
        // The three points that made the plane normally lie on it, so the count is not zero.
        faceCentre /= float(face.size());
        // u and v span the plane with u x v equal to the normal, so sorting by rising angle gives
        // the outward winding the fan needs.
        Vec3 u = glm::normalize(face[0] - faceCentre), v = glm::cross(normal, u);
        std::sort(face.begin(), face.end(), [&](Vec3 a, Vec3 b) {
          return std::atan2(glm::dot(a - faceCentre, v), glm::dot(a - faceCentre, u)) <
                 std::atan2(glm::dot(b - faceCentre, v), glm::dot(b - faceCentre, u));
        });
        AddFlatPolygon(m, face, normal);
      }
  // A solid has at least four faces; fewer means the points lie in one plane (both of its sides were
  // found) or on a line: there is nothing to draw.
  if (planes.size() < 4) return {};
  return m;
}

}  // namespace render_gl
