#pragma once
// The handle a tween-starting call returns: its identifier and the settings made right after the
// start (each returns the handle, so they chain). A handle whose tween has ended changes nothing.
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class TweenSystem;

class TweenHandle {
 public:
  /// The tween's identifier: unique for the system's lifetime, never 0.
  int Id() const { return _id; }
  /// Waits `seconds` (>= 0) before starting; the start value is read when the wait is over.
  TweenHandle& SetDelay(float seconds);
  /// The easing curve of every pass (default linear).
  TweenHandle& SetEase(Ease ease);
  /// Repeats the pass `loops` times (-1: endlessly), each from the start value.
  TweenHandle& SetLoopClamp(int loops = -1);
  /// Goes there and back `loops` times (-1: endlessly), each way taking the tween's duration.
  TweenHandle& SetLoopPingPong(int loops = -1);
  /// Called every advanced frame after the value is applied: with the value for value tweens, with
  /// the eased share of the way (0 at the start value, 1 at the target) for the others.
  TweenHandle& OnUpdate(std::function<void(float)> callback);
  /// Called once at the end, after the last update (never for endless loops, cancels or lost targets).
  TweenHandle& OnComplete(std::function<void()> callback);

 private:
  friend class TweenSystem;
  TweenHandle(TweenSystem& system, int id) : _system(&system), _id(id) {}
  TweenSystem* _system;
  int _id;
};

}  // namespace engine
