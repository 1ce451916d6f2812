#pragma once
// The ground mask on the GPU: a one-channel texture that follows an engine GroundMask, copying only
// the rows painted since the last frame.
#include <cstdint>

#include <epoxy/gl.h>

#include "engine/core/Ref.h"

namespace engine {
class GroundMask;
}

namespace render_gl {

class GroundMaskTexture {
 public:
  GroundMaskTexture();
  ~GroundMaskTexture();
  GroundMaskTexture(const GroundMaskTexture&) = delete;
  GroundMaskTexture& operator=(const GroundMaskTexture&) = delete;

  /// Brings the texture up to `mask` (a new mask, or a new scene's, is copied whole).
  void Sync(const engine::GroundMask& mask);
  GLuint Id() const { return _id; }

 private:
  GLuint _id = 0;
  engine::Ref<const engine::GroundMask> _mask;
  int _width = 0, _height = 0;
  std::uint64_t _version = 0;
};

}  // namespace render_gl
