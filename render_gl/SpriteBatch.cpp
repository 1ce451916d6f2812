/*
 * Collects quads as triangles in CPU memory and uploads them in one draw call per run of equal
 * texture. Begin sets the program and projection, Quad appends, and Flush draws and empties the
 * list. The caller must flush after the last quad, because the destructor discards whatever is
 * pending.
 */
#include "render_gl/SpriteBatch.h"

#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "render_gl/GlProgram.h"

namespace render_gl {

SpriteBatch::SpriteBatch(const GlProgram& program) : _program(program) {
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  const GLsizei stride = sizeof(SpriteVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glBindVertexArray(0);
}

SpriteBatch::~SpriteBatch() {
  glDeleteBuffers(1, &_vbo);
  glDeleteVertexArrays(1, &_vao);
}

void SpriteBatch::Begin(const engine::Mat4& viewProjection) {
  // Pending quads belong to the previous projection, so they go out before the uniform changes.
  Flush();
  _program.Use();
  glUniformMatrix4fv(_program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1i(_program.Uniform("uTexture"), 0);
}

void SpriteBatch::Quad(GLuint texture, const engine::Vec3 corners[4], const engine::Vec2 uvs[4], engine::Color color) {
  const engine::Color colors[4] = {color, color, color, color};
  Quad(texture, corners, uvs, colors);
}

void SpriteBatch::Quad(GLuint texture, const engine::Vec3 corners[4], const engine::Vec2 uvs[4], const engine::Color colors[4]) {
  if (texture != _texture) {
    // Must precede the assignment, since Flush binds the old _texture for the quads already
    // queued.
    Flush();
    _texture = texture;
  }
  // Two triangles share the diagonal from corner 0 to corner 2, so each quad adds six vertices.
  for (int i : {0, 1, 2, 0, 2, 3}) _vertices.push_back({corners[i], uvs[i], colors[i]});
}

void SpriteBatch::Flush() {
  // An empty batch costs no draw call, which also makes the flush before the first quad harmless.
  if (_vertices.empty()) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _texture);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(SpriteVertex)), _vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(_vertices.size()));
  glBindVertexArray(0);
  _vertices.clear();
  ++_drawCalls;
}

}  // namespace render_gl
