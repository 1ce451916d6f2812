#pragma once
// The meshes on the GPU and their instanced drawing: every mesh renderer of a frame becomes one
// instance (model matrix and colour) in the batch of its shape and surface, and each batch is one draw
// call (the surfaces are drawn by different programs).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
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
  void Add(engine::PrimitiveType type, const MeshInstance& instance, bool transparent,
           engine::Surface surface = engine::Surface::Plain);
  /// A convex hull, built once per distinct point list.
  void AddConvex(const std::vector<engine::Vec3>& points, const MeshInstance& instance, bool transparent,
                 engine::Surface surface = engine::Surface::Plain);
  /// Draws the opaque batches of one surface, or the transparent ones of every surface.
  void Draw(bool transparent, engine::Surface surface = engine::Surface::Plain);
  /// Whether the frame has opaque instances of `surface`.
  bool Has(engine::Surface surface) const;
  /// Draw calls and triangles of the last Draw calls since Clear.
  int DrawCalls() const { return _drawCalls; }
  long Triangles() const { return _triangles; }

 private:
  struct Batch {
    GpuMesh* mesh = nullptr;
    engine::Surface surface = engine::Surface::Plain;
    std::vector<MeshInstance> opaque, transparent;
  };
  Batch& BatchFor(GpuMesh& mesh, engine::Surface surface);
  std::map<int, std::unique_ptr<GpuMesh>> _primitives;
  std::map<std::vector<float>, std::unique_ptr<GpuMesh>> _hulls;
  std::vector<Batch> _batches;
  std::map<std::pair<const GpuMesh*, engine::Surface>, std::size_t> _batchIndex;
  int _drawCalls = 0;
  long _triangles = 0;
};

}  // namespace render_gl
