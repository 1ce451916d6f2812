#pragma once
// Joins the interface to the frame loop: before the per-frame steps it lays out the canvases and lets
// the current event system route the frame's pointer changes.
#include <vector>

#include "engine/runtime/EngineSystem.h"

namespace engine {

class ButtonClickListener;
class Engine;

class InterfaceSystem final : public EngineSystem {
 public:
  explicit InterfaceSystem(Engine& engine) : _engine(engine) {}
  void OnBeforeFrameSteps() override;
  /// Places every active root canvas on the screen and lays out its elements.
  void UpdateLayout();

  /// Listeners that are not systems (a component) hear every click from when they are added until
  /// they are removed; buttons tell them after the listening systems.
  void AddClickListener(ButtonClickListener& listener) { _clickListeners.push_back(&listener); }
  void RemoveClickListener(ButtonClickListener& listener);
  const std::vector<ButtonClickListener*>& ClickListeners() const { return _clickListeners; }

 private:
  Engine& _engine;
  std::vector<ButtonClickListener*> _clickListeners;
};

}  // namespace engine
