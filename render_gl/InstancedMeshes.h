#pragma once
// The meshes on the GPU and their instanced drawing: every mesh renderer of a frame becomes one
// instance (model matrix and colour) in the batch of its shape, and each batch is one draw call.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Math.h"
#include "render_gl/MeshData.h"

namespace render_gl {

struct MeshInstance {
  engine::Mat4 model;
  engine::Color color;
};

/// One mesh in GPU buffers, with a buffer of per-instance data beside it.
class GpuMesh {
 public:
  explicit GpuMesh(const MeshData& data);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;
  /// Draws `instances` in one call with the program and uniforms already set.
  void Draw(const std::vector<MeshInstance>& instances);
  int TriangleCount() const { return _indexCount / 3; }

 private:
  GLuint _vao = 0, _vertices = 0, _indices = 0, _instances = 0;
  GLsizei _indexCount = 0;
};

/// Collects the instances of a frame by mesh and draws them batch by batch.
class InstancedMeshes {
 public:
  InstancedMeshes();
  ~InstancedMeshes();

  void Clear();
  void Add(engine::PrimitiveType type, const MeshInstance& instance, bool transparent);
  /// A convex hull, built once per distinct point list.
  void AddConvex(const std::vector<engine::Vec3>& points, const MeshInstance& instance, bool transparent);
  /// Draws the opaque batches, or the transparent ones.
  void Draw(bool transparent);
  /// Draw calls and triangles of the last Draw calls since Clear.
  int DrawCalls() const { return _drawCalls; }
  long Triangles() const { return _triangles; }

 private:
  struct Batch {
    GpuMesh* mesh = nullptr;
    std::vector<MeshInstance> opaque, transparent;
  };
  Batch& BatchFor(GpuMesh& mesh);
  std::map<int, std::unique_ptr<GpuMesh>> _primitives;
  std::map<std::vector<float>, std::unique_ptr<GpuMesh>> _hulls;
  std::vector<Batch> _batches;
  std::map<const GpuMesh*, std::size_t> _batchIndex;
  int _drawCalls = 0;
  long _triangles = 0;
};

}  // namespace render_gl
