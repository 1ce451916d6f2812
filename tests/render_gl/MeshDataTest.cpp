// The meshes the renderer draws: low-poly primitives and convex hulls, wound so that culling keeps the
// faces seen from outside.
#include <gtest/gtest.h>

#include "render_gl/MeshData.h"

using namespace engine;
using render_gl::MeshData;

namespace {

// Every triangle of a convex mesh turns counter-clockwise around the outward direction, and its vertex
// normals agree with its face.
void ExpectWoundOutward(const MeshData& m, Vec3 centre) {
  ASSERT_GT(m.TriangleCount(), 0);
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& c = m.vertices[m.indices[i + 2]];
    Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    Vec3 outward = (a.position + b.position + c.position) / 3.0f - centre;
    EXPECT_GT(glm::dot(face, outward), 0) << "triangle " << i / 3;
    EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
  }
}

}  // namespace

TEST(MeshData, PrimitivesAreLowPolyAndFaceOutward) {
  struct Case {
    PrimitiveType type;
    int maxTriangles;
  };
  for (Case c : {Case{PrimitiveType::Sphere, 80}, Case{PrimitiveType::Cube, 12}, Case{PrimitiveType::Cylinder, 48},
                 Case{PrimitiveType::Capsule, 200}}) {
    SCOPED_TRACE(int(c.type));
    MeshData m = render_gl::PrimitiveMesh(c.type);
    EXPECT_LE(m.TriangleCount(), c.maxTriangles);
    ExpectWoundOutward(m, Vec3(0));
  }
  EXPECT_EQ(render_gl::PrimitiveMesh(PrimitiveType::Sphere).TriangleCount(), 80);
  // The flat ones face +Y (plane) and -Z (quad).
  ExpectWoundOutward(render_gl::PrimitiveMesh(PrimitiveType::Plane), Vec3(0, -1, 0));
  ExpectWoundOutward(render_gl::PrimitiveMesh(PrimitiveType::Quad), Vec3(0, 0, 1));
}

TEST(MeshData, ConvexHullOfARampsPoints) {
  // A wedge: a rectangle on the ground rising to a 1.5-high back edge; five faces, eight triangles.
  std::vector<Vec3> wedge = {{-6, 0, 39}, {6, 0, 39}, {-6, 0, 44}, {6, 0, 44}, {-6, 1.5f, 44}, {6, 1.5f, 44}};
  MeshData hull = render_gl::ConvexHullMesh(wedge);
  EXPECT_EQ(hull.TriangleCount(), 8);
  ExpectWoundOutward(hull, {0, 0.5f, 42.3f});

  // Points inside and repeated points change nothing.
  std::vector<Vec3> padded = wedge;
  padded.push_back({0, 0.3f, 42});
  padded.push_back(wedge[0]);
  EXPECT_EQ(render_gl::ConvexHullMesh(padded).TriangleCount(), 8);

  // Points in one plane bound no solid: nothing to draw.
  EXPECT_EQ(render_gl::ConvexHullMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}).TriangleCount(), 0);
}
