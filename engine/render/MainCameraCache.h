#pragma once
// The main camera found once per frame, for the components that ask for it every frame (a crowd's
// billboards): Camera::Main as the frame's first asking found it.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/runtime/EngineSystem.h"

namespace engine {

class Engine;

class MainCameraCache final : public EngineSystem {
 public:
  explicit MainCameraCache(Engine& engine) : _engine(engine) {}
  /// The main camera of this frame; nullptr if there was none, or once it is destroyed.
  Camera* Main();
  /// Fires `ticket` (a resting component's) once another camera is the main one (or none is), as
  /// found before the after-all-updates steps of a frame.
  void WakeOnChange(const RestTicket& ticket);
  /// Looks for the main camera while tickets wait: another one (or none) fires them.
  void OnAfterFrameSteps() override;
  /// The engine's cache, or nullptr without the render module.
  static MainCameraCache* Of(Engine& engine);

 private:
  Engine& _engine;
  long _frame = -1;
  Ref<Camera> _camera;
  std::vector<RestTicket> _waiting;
  Ref<Camera> _waitedOn;  // the main camera when the waiting began
};

}  // namespace engine
