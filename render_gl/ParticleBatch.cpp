/*
 * Uploads the particles added since the last draw and draws them as GL points. Add, in the header,
 * fills the point list; Draw streams it to the vertex buffer, issues one call and empties the list
 * for the next frame.
 */
#include "render_gl/ParticleBatch.h"

#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "render_gl/GlProgram.h"
#include "render_gl/Shaders.h"

namespace render_gl {

ParticleBatch::ParticleBatch()
    : _program(std::make_unique<GlProgram>("particle", shaders::kParticleVertex, shaders::kParticleFragment)) {
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Point), reinterpret_cast<void*>(offsetof(Point, positionSize)));
  glEnableVertexAttribArray(1);
  // The bytes are normalised: 255 reaches the shader as 1.0, which undoes the scaling by 255 in
  // Add.
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Point), reinterpret_cast<void*>(offsetof(Point, color)));
  glBindVertexArray(0);
}

ParticleBatch::~ParticleBatch() {
  glDeleteBuffers(1, &_vbo);
  glDeleteVertexArrays(1, &_vao);
}

void ParticleBatch::Draw(const engine::Mat4& viewProjection, float pixelsPerUnit, GLuint texture) {
  // With nothing added, neither the GL state nor the draw count changes.
  if (_points.empty()) return;
#ifdef GL_PROGRAM_POINT_SIZE
  if (epoxy_is_desktop_gl()) glEnable(GL_PROGRAM_POINT_SIZE);  // the vertex shader sets the size (always so on ES)
#endif
  _program->Use();
  glUniformMatrix4fv(_program->Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1f(_program->Uniform("uPixelsPerUnit"), pixelsPerUnit);
  glUniform1i(_program->Uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_points.size() * sizeof(Point)), _points.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_POINTS, 0, GLsizei(_points.size()));
  glBindVertexArray(0);
  // Clearing keeps the capacity, so the next frame's points reuse the memory.
  _points.clear();
  ++_drawCalls;
}

}  // namespace render_gl
