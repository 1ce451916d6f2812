#pragma once
// A 2D texture of RGBA bytes with linear filtering.
#include <cstdint>
#include <string>
#include <vector>

#include <epoxy/gl.h>

namespace render_gl {

class GlTexture {
 public:
  /// `rgba` holds width * height * 4 bytes, rows from the top.
  GlTexture(int width, int height, const std::vector<std::uint8_t>& rgba, bool repeat = false);
  ~GlTexture();
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;

  /// Loads a PNG; throws std::runtime_error naming the file when it cannot be read or decoded.
  static std::vector<std::uint8_t> LoadPng(const std::string& path, int& width, int& height);

  GLuint Id() const { return _id; }
  int Width() const { return _width; }
  int Height() const { return _height; }

 private:
  GLuint _id = 0;
  int _width = 0, _height = 0;
};

}  // namespace render_gl
