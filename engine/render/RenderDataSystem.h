#pragma once
// Keeps the render data moving with the frame: advances every active particle system after the
// per-frame steps, in hierarchy order (so runs are repeatable).
#include "engine/runtime/EngineSystem.h"

namespace engine {

class Engine;

class RenderDataSystem final : public EngineSystem {
 public:
  explicit RenderDataSystem(Engine& engine) : _engine(engine) {}
  void OnAfterFrameSteps() override;

 private:
  Engine& _engine;
};

}  // namespace engine
