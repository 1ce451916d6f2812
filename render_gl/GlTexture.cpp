/*
 * Uploads RGBA bytes as a mipmapped texture, and separately decodes image files into the same byte
 * layout, so loaded and computed pixels share one constructor.
 */
#include "render_gl/GlTexture.h"

#include <stdexcept>

#include <stb_image.h>

namespace render_gl {

GlTexture::GlTexture(int width, int height, const std::vector<std::uint8_t>& rgba, bool repeat)
    : _width(width), _height(height) {
  glGenTextures(1, &_id);
  glBindTexture(GL_TEXTURE_2D, _id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // The minifying filter below reads the smaller levels, which are derived from level 0 and so
  // must follow its upload.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GlTexture::~GlTexture() { glDeleteTextures(1, &_id); }

std::vector<std::uint8_t> GlTexture::LoadPng(const std::string& path, int& width, int& height) {
  int channels = 0;
  // The final 4 forces four channels whatever the file holds, which is why the copy below can
  // ignore `channels`.
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) throw std::runtime_error(path + ": cannot load the image (" + stbi_failure_reason() + ")");
  std::vector<std::uint8_t> out(data, data + std::size_t(width) * std::size_t(height) * 4);
  stbi_image_free(data);
  return out;
}

}  // namespace render_gl
