/*
 * Copies the bound framebuffer into memory as opaque, top-down RGBA bytes and encodes such bytes
 * as a PNG.
 */
#include "render_gl/Screenshot.h"

#include <cstring>
#include <stdexcept>

#include <epoxy/gl.h>
#include <stb_image_write.h>

namespace render_gl {

std::vector<std::uint8_t> ReadFramebuffer(int width, int height) {
  const std::size_t row = std::size_t(width) * 4;
  std::vector<std::uint8_t> bottomUp(row * std::size_t(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  // OpenGL returns the bottom row first, so rows are swapped end for end: with height 3, output
  // row 0 comes from row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(&topDown[std::size_t(y) * row], &bottomUp[std::size_t(height - 1 - y) * row], row);
  // Alpha left by blending would otherwise make the PNG see-through.
  for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;  // the frame is opaque
  return topDown;
}

void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
    throw std::runtime_error(path + ": cannot write the screenshot");
}

}  // namespace render_gl
