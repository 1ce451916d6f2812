/*
 * Turns two source strings into a linked program: each stage is compiled on its own, the pair is
 * linked, and a failure at either step leaves as an exception carrying the driver's log. The
 * shader objects are released inside the constructor, so the object owns just the program until
 * its destructor. A GL context must be current throughout, even for the version query.
 */
#include "render_gl/GlProgram.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace render_gl {
namespace {

// Shaders and programs report their logs through two parallel sets of calls.
template <class GetParameter, class GetLog>
std::string InfoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
  // The reported length includes the terminating zero and is 0 without a log; one zeroed byte at
  // least keeps the returned string valid.
  GLint length = 0;
  getParameter(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(std::size_t(length > 1 ? length : 1));
  getLog(object, GLsizei(log.size()), nullptr, log.data());
  return log.data();
}

GLuint Compile(const std::string& name, GLenum stage, const char* source) {
  GLuint shader = glCreateShader(stage);
  // GLSL wants the version directive before any other code, and the separate newline ends it.
  const char* parts[] = {ShaderVersionLine(), "\n", source};
  glShaderSource(shader, 3, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    const std::string log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    throw std::runtime_error("shader '" + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             ") does not compile: " + log);
  }
  return shader;
}

}  // namespace

const char* ShaderVersionLine() { return epoxy_is_desktop_gl() ? "#version 330 core" : "#version 300 es"; }

GlProgram::GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = 0;
  try {
    fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the first stage is released by
    // hand.
    glDeleteShader(vs);
    throw;
  }
  _program = glCreateProgram();
  glAttachShader(_program, vs);
  glAttachShader(_program, fs);
  glLinkProgram(_program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(_program, GL_LINK_STATUS, &ok);
  if (!ok) {
    const std::string log = InfoLog(_program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(_program);
    throw std::runtime_error("shader '" + name + "' does not link: " + log);
  }
}

GlProgram::~GlProgram() { glDeleteProgram(_program); }

}  // namespace render_gl
