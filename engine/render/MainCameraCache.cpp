#include "engine/render/MainCameraCache.h"

#include "engine/runtime/Engine.h"

namespace engine {

Camera* MainCameraCache::Main() {
  const long frame = _engine.GetTime().FrameCount();
  if (frame != _frame) {
    _frame = frame;
    _camera = Ref<Camera>(Camera::Main(_engine));
  }
  return _camera.Get();
}

MainCameraCache* MainCameraCache::Of(Engine& engine) { return engine.GetSystem<MainCameraCache>(); }

}  // namespace engine
