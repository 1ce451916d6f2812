/*
 * Mirrors a ground mask's bytes into a GL texture by comparing version numbers. Sync uploads
 * either the whole mask or the band of rows whose version is newer than the last one copied.
 */
#include "render_gl/GroundMaskTexture.h"

#include <algorithm>

#include "engine/render/GroundMask.h"

namespace render_gl {

GroundMaskTexture::GroundMaskTexture() {
  glGenTextures(1, &_id);
  glBindTexture(GL_TEXTURE_2D, _id);
  const std::uint8_t none = 0;
  // Rows are tightly packed bytes; under GL's default alignment of 4, a width that is no multiple
  // of 4 would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &none);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GroundMaskTexture::~GroundMaskTexture() { glDeleteTextures(1, &_id); }

void GroundMaskTexture::Sync(const engine::GroundMask& mask) {
  if (mask.Cells().empty()) return;
  glBindTexture(GL_TEXTURE_2D, _id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A version below the stored one cannot be a later state of the mask that was copied, so it
  // forces a full copy.
  if (_mask.Get() != &mask || _width != mask.Width() || _height != mask.Height() || mask.Version() < _version) {
    _mask = &mask;
    _width = mask.Width();
    _height = mask.Height();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _width, _height, 0, GL_RED, GL_UNSIGNED_BYTE, mask.Cells().data());
    _version = mask.Version();
    return;
  }
  if (mask.Version() == _version) return;
  // One upload spans first to last: if rows 3 and 7 changed, rows 3 to 7 are sent.
  int first = _height, last = -1;
  for (int row = 0; row < _height; ++row)
    if (mask.RowVersion(row) > _version) first = std::min(first, row), last = row;
  if (last >= first)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, _width, last - first + 1, GL_RED, GL_UNSIGNED_BYTE,
                    mask.Cells().data() + std::size_t(first) * std::size_t(_width));
  _version = mask.Version();
}

}  // namespace render_gl
