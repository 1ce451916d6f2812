/*
 * Owns a framebuffer with a colour and a depth renderbuffer of one fixed size. Construction ends
 * with framebuffer 0 bound, so a caller must call Bind before drawing, and set the viewport
 * itself. Read binds the target too, and does not put the earlier binding back.
 */
#include "render_gl/OffscreenTarget.h"

#include <stdexcept>
#include <string>

#include "render_gl/Screenshot.h"

namespace render_gl {

OffscreenTarget::OffscreenTarget(int width, int height) : _width(width), _height(height) {
  glGenFramebuffers(1, &_framebuffer);
  glGenRenderbuffers(1, &_color);
  glGenRenderbuffers(1, &_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, _color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, _depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // The binding is reset before the status is examined, so both the success and the failure path
  // leave framebuffer 0 bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // No destructor follows a throw from here, so the three names are released by hand.
    glDeleteRenderbuffers(1, &_depth);
    glDeleteRenderbuffers(1, &_color);
    glDeleteFramebuffers(1, &_framebuffer);
    throw std::runtime_error("cannot make an offscreen framebuffer of " + std::to_string(width) + "x" + std::to_string(height));
  }
}

OffscreenTarget::~OffscreenTarget() {
  glDeleteRenderbuffers(1, &_depth);
  glDeleteRenderbuffers(1, &_color);
  glDeleteFramebuffers(1, &_framebuffer);
}

void OffscreenTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer); }

std::vector<std::uint8_t> OffscreenTarget::Read() const {
  // ReadFramebuffer receives only a size, so the target is made current first.
  Bind();
  return ReadFramebuffer(_width, _height);
}

}  // namespace render_gl
