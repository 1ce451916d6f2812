#pragma once
// One growing batch of unlit, textured, coloured triangles (lines, particles, shadows, interface
// quads and glyphs). It is drawn when the texture changes or when the caller flushes, so a frame
// needs a few draw calls rather than one per element.
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Math.h"

namespace render_gl {

class GlProgram;

struct SpriteVertex {
  engine::Vec3 position;
  engine::Vec2 uv;
  engine::Color color;
};

class SpriteBatch {
 public:
  explicit SpriteBatch(const GlProgram& program);
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  /// Starts a run of drawing with this projection; state (blend, depth) is the caller's.
  void Begin(const engine::Mat4& viewProjection);
  /// Quad corners in order bottom-left, top-left, top-right, bottom-right with their texture coordinates.
  void Quad(GLuint texture, const engine::Vec3 corners[4], const engine::Vec2 uvs[4], engine::Color color);
  void Quad(GLuint texture, const engine::Vec3 corners[4], const engine::Vec2 uvs[4], const engine::Color colors[4]);
  /// Draws what is pending.
  void Flush();
  int DrawCalls() const { return _drawCalls; }
  void ResetCounters() { _drawCalls = 0; }

 private:
  const GlProgram& _program;
  GLuint _vao = 0, _vbo = 0;
  GLuint _texture = 0;
  std::vector<SpriteVertex> _vertices;
  int _drawCalls = 0;
};

}  // namespace render_gl
