/*
 * Looks the main camera up at most once per frame for Main, and holds tickets to fire when that
 * camera changes. The first ticket of a wait records the camera in _waitedOn, and
 * OnAfterFrameSteps compares a fresh lookup with it.
 */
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

void MainCameraCache::WakeOnChange(const RestTicket& ticket) {
  if (_waiting.empty()) _waitedOn = Ref<Camera>(Main());
  // Sweeps out dead tickets only at sizes 8, 16, 32 and so on, so adding many tickets does not
  // rescan the list each time.
  if (_waiting.size() >= 8 && (_waiting.size() & (_waiting.size() - 1)) == 0)
    std::erase_if(_waiting, [](const RestTicket& t) { return !t.Live(); });
  _waiting.push_back(ticket);
}

void MainCameraCache::OnAfterFrameSteps() {
  if (_waiting.empty()) return;
  // Looked up afresh, leaving this frame's answer to Main as its first asking finds it.
  if (Camera* now = Camera::Main(_engine); now && now == _waitedOn.Get()) return;
  // Moved out before firing, so a WakeOnChange call made by a ticket starts a new wait instead of
  // changing the list being walked.
  const std::vector<RestTicket> due = std::move(_waiting);
  _waiting.clear();
  for (const RestTicket& t : due) t.Fire();
}

MainCameraCache* MainCameraCache::Of(Engine& engine) { return engine.GetSystem<MainCameraCache>(); }

}  // namespace engine
