/*
 * Groups the mesh instances of a frame so that a group costs one GL draw call. Add and AddConvex
 * find or build the GPU mesh, BatchFor finds or makes the batch for that mesh and surface, and
 * Draw walks the batches. A frame has to start with Clear, or the last frame's instances are drawn
 * again; the meshes and batches themselves stay for reuse.
 */
#include "render_gl/InstancedMeshes.h"

#include <algorithm>
#include <cstddef>

namespace render_gl {

GpuMesh::GpuMesh(const MeshData& data) : _indexCount(GLsizei(data.indices.size())) {
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vertices);
  glGenBuffers(1, &_indices);
  glGenBuffers(1, &_instances);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vertices);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, _instances);
  // A vertex attribute holds at most four floats, so the matrix takes locations 2 to 5, one column
  // each; column 2 starts 32 bytes into the matrix. Divisor 1 advances them once per instance
  // instead of once per vertex.
  for (GLuint column = 0; column < 4; ++column) {
    glEnableVertexAttribArray(2 + column);
    glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(offsetof(MeshInstance, model) + column * sizeof(engine::Vec4)));
    glVertexAttribDivisor(2 + column, 1);
  }
  glEnableVertexAttribArray(6);
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(offsetof(MeshInstance, color)));
  glVertexAttribDivisor(6, 1);
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteBuffers(1, &_instances);
  glDeleteBuffers(1, &_indices);
  glDeleteBuffers(1, &_vertices);
  glDeleteVertexArrays(1, &_vao);
}

void GpuMesh::Draw(const std::vector<MeshInstance>& instances) {
  if (instances.empty() || _indexCount == 0) return;
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _instances);
  // The storage is specified anew on each call, so the instance count may differ freely from the
  // last draw.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(MeshInstance)), instances.data(), GL_STREAM_DRAW);
  glDrawElementsInstanced(GL_TRIANGLES, _indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(instances.size()));
  glBindVertexArray(0);
}

InstancedMeshes::InstancedMeshes() = default;
InstancedMeshes::~InstancedMeshes() = default;

void InstancedMeshes::Clear() {
  // Emptied vectors keep their capacity, so a steady scene soon stops allocating here.
  for (Batch& b : _batches) b.opaque.clear(), b.transparent.clear();
  _drawCalls = 0;
  _triangles = 0;
}

// The returned reference is good only until the next call, since push_back may move the batches;
// the index therefore stores positions, not pointers.
InstancedMeshes::Batch& InstancedMeshes::BatchFor(GpuMesh& mesh, engine::Surface surface) {
  const auto key = std::make_pair(static_cast<const GpuMesh*>(&mesh), surface);
  auto it = _batchIndex.find(key);
  if (it != _batchIndex.end()) return _batches[it->second];
  _batchIndex[key] = _batches.size();
  _batches.push_back({&mesh, surface, {}, {}});
  return _batches.back();
}

void InstancedMeshes::Add(engine::PrimitiveType type, const MeshInstance& instance, bool transparent,
                          engine::Surface surface) {
  auto& mesh = _primitives[int(type)];
  if (!mesh) mesh = std::make_unique<GpuMesh>(PrimitiveMesh(type));
  Batch& b = BatchFor(*mesh, surface);
  (transparent ? b.transparent : b.opaque).push_back(instance);
}

void InstancedMeshes::AddConvex(const std::vector<engine::Vec3>& points, const MeshInstance& instance, bool transparent,
                                engine::Surface surface) {
  // The exact coordinates in their given order are the key, so the same points in another order
  // build a second mesh.
  std::vector<float> key;
  for (engine::Vec3 p : points) key.insert(key.end(), {p.x, p.y, p.z});
  auto& mesh = _hulls[key];
  if (!mesh) mesh = std::make_unique<GpuMesh>(ConvexHullMesh(points));
  Batch& b = BatchFor(*mesh, surface);
  (transparent ? b.transparent : b.opaque).push_back(instance);
}

bool InstancedMeshes::Has(engine::Surface surface) const {
  return std::any_of(_batches.begin(), _batches.end(), [&](const Batch& b) { return b.surface == surface && !b.opaque.empty(); });
}

void InstancedMeshes::Draw(bool transparent, engine::Surface surface) {
  for (Batch& b : _batches) {
    const auto& instances = transparent ? b.transparent : b.opaque;
    // Transparent instances ignore the surface: one call draws them from every batch, while an
    // opaque call takes only its own surface.
    if (instances.empty() || (!transparent && b.surface != surface)) continue;
    b.mesh->Draw(instances);
    ++_drawCalls;
    _triangles += long(b.mesh->TriangleCount()) * long(instances.size());
  }
}

}  // namespace render_gl
