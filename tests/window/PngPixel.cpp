// Prints the colour of one pixel of a PNG as "R G B": png_pixel FILE X Y (Y counted from the top).
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "render_gl/GlTexture.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: png_pixel FILE X Y\n");
    return 2;
  }
  try {
    int width = 0, height = 0;
    const auto rgba = render_gl::GlTexture::LoadPng(argv[1], width, height);
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    if (x < 0 || y < 0 || x >= width || y >= height) {
      std::fprintf(stderr, "png_pixel: (%d, %d) is outside the %dx%d picture\n", x, y, width, height);
      return 2;
    }
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    std::printf("%d %d %d\n", rgba[i], rgba[i + 1], rgba[i + 2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "png_pixel: %s\n", e.what());
    return 1;
  }
  return 0;
}
