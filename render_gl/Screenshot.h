#pragma once
// Reading the drawn frame back and saving it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace render_gl {

/// The bound framebuffer's colour as RGBA bytes, rows from the top.
std::vector<std::uint8_t> ReadFramebuffer(int width, int height);
/// Writes RGBA bytes (rows from the top) as a PNG; throws std::runtime_error naming the file on failure.
void WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace render_gl
