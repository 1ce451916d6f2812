#pragma once
// Joins the interface to the frame loop: before the per-frame steps it lays out the canvases and lets
// the current event system route the frame's pointer changes.
#include <cstdint>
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
  /// Counts the rectangles set through RectTransform's setters: a canvas that laid out at the same
  /// count, with its tree and screen rectangle as they were, has nothing to lay out.
  std::uint64_t RectanglesSet() const { return _rectanglesSet; }
  void RectangleSet() { ++_rectanglesSet; }

  /// Listeners that are not systems (a component) hear every click from when they are added until
  /// they are removed; buttons tell them after the listening systems.
  void AddClickListener(ButtonClickListener& listener) { _clickListeners.push_back(&listener); }
  void RemoveClickListener(ButtonClickListener& listener);
  const std::vector<ButtonClickListener*>& ClickListeners() const { return _clickListeners; }

 private:
  Engine& _engine;
  std::vector<ButtonClickListener*> _clickListeners;
  std::uint64_t _rectanglesSet = 0;
};

}  // namespace engine
