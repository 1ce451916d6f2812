#pragma once
// Joins the interface to the frame loop: before the per-frame steps it lays out the canvases and lets
// the current event system route the frame's pointer changes.
#include "engine/runtime/EngineSystem.h"

namespace engine {

class Engine;

class InterfaceSystem final : public EngineSystem {
 public:
  explicit InterfaceSystem(Engine& engine) : _engine(engine) {}
  void OnBeforeFrameSteps() override;
  /// Places every active root canvas on the screen and lays out its elements.
  void UpdateLayout();

 private:
  Engine& _engine;
};

}  // namespace engine
