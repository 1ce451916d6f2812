#pragma once
// The particles of a frame, drawn as point sprites in one call: a particle is one vertex (its
// position, size and colour), which keeps a crowd's trails cheap where a quad each would cost six.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Math.h"

namespace render_gl {

class GlProgram;

class ParticleBatch {
 public:
  ParticleBatch();
  ~ParticleBatch();
  ParticleBatch(const ParticleBatch&) = delete;
  ParticleBatch& operator=(const ParticleBatch&) = delete;

  void Add(engine::Vec3 position, float size, engine::Color color) {
    auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    _points.push_back({engine::Vec4(position, size), {byte(color.r), byte(color.g), byte(color.b), byte(color.a)}});
  }
  /// Draws what was added with `texture` and forgets it. `pixelsPerUnit` is the size on screen of a
  /// metre one metre ahead of the camera. Blend and depth state are the caller's.
  void Draw(const engine::Mat4& viewProjection, float pixelsPerUnit, GLuint texture);
  int DrawCalls() const { return _drawCalls; }
  void ResetCounters() { _drawCalls = 0; }

 private:
  struct Point {
    engine::Vec4 positionSize;
    std::uint8_t color[4];  // 20 bytes a particle: a crowd's trails are tens of thousands
  };
  std::unique_ptr<GlProgram> _program;
  GLuint _vao = 0, _vbo = 0;
  std::vector<Point> _points;
  int _drawCalls = 0;
};

}  // namespace render_gl
