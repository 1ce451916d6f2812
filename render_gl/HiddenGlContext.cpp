/*
 * Starts SDL video, opens an invisible 16 by 16 window and creates a GL context on it, which SDL
 * makes current; the destructor undoes this in reverse order.
 */
#include "render_gl/HiddenGlContext.h"

#include <stdexcept>

#include <SDL.h>
#include <epoxy/gl.h>

namespace render_gl {

HiddenGlContext::HiddenGlContext() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("no display: ") + SDL_GetError());
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  _window = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (_window) _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    // The reason is copied before the cleanup calls, which could replace SDL's stored error.
    std::string why = SDL_GetError();
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("no OpenGL 3.3 context: " + why);
  }
  SDL_GL_SetSwapInterval(0);
}

HiddenGlContext::~HiddenGlContext() {
  SDL_GL_DeleteContext(_context);
  SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string HiddenGlContext::RendererName() const {
  const GLubyte* name = glGetString(GL_RENDERER);
  return name ? reinterpret_cast<const char*>(name) : "unknown";
}

}  // namespace render_gl
