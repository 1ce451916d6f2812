#pragma once
// The ball's blade: once started it turns one full turn every 0.5 s about the up direction it had at
// the start, and shows its sprite while spinning.
#include "engine/runtime/Engine.h"

namespace game {

class BladeSpinController : public engine::Behaviour {
 public:
  /// Starts the spin unless it is already spinning.
  void Spin();
  /// Stops the spin and hides the sprite; a later Spin starts a new turn.
  void StopSpin();
  /// Whether the blade is spinning.
  bool onIsSpinning() const { return _isSpinning; }
  void onIsSpinning(bool spinning) { _isSpinning = spinning; }

  static void Register(engine::ComponentRegistry& registry);

 private:
  int _tween = 0;
  bool _isSpinning = false;

 public:
  /// Shown while the blade spins (optional; editor-set).
  engine::Ref<engine::GameObject> _sprite;
};

}  // namespace game
