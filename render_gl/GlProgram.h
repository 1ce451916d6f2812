#pragma once
// A linked GLSL program. Sources are written once for OpenGL 3.3 core and OpenGL ES 3.0: the program
// puts the version line of the running API in front of them and nothing else differs.
#include <string>

#include <epoxy/gl.h>

namespace render_gl {

class GlProgram {
 public:
  /// Compiles and links; throws std::runtime_error with the compiler's log and `name` on failure.
  GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void Use() const { glUseProgram(_program); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }

 private:
  GLuint _program = 0;
};

/// "#version 330 core" on desktop OpenGL, "#version 300 es" on OpenGL ES and WebGL2.
const char* ShaderVersionLine();

}  // namespace render_gl
