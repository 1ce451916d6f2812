/*
 * Runs the blade as a looping tween whose id is kept in _tween for StopSpin, while _isSpinning
 * keeps a repeated Spin from starting a second tween on top of the first.
 */
#include "game/ball/BladeSpinController.h"

#include "engine/tween/TweenSystem.h"

namespace game {

void BladeSpinController::Spin() {
  if (!_isSpinning) {
    engine::TweenHandle spin = engine::GetTweens(GetEngine())
                                   .RotateAround(GetGameObject(), GetTransform().Up(), 360.0f, 0.5f)
                                   .SetLoopClamp();
    _tween = spin.Id();
    if (engine::GameObject* sprite = _sprite.Get()) sprite->SetActive(true);
  }
  _isSpinning = true;
}

void BladeSpinController::StopSpin() {
  if (engine::GameObject* sprite = _sprite.Get()) sprite->SetActive(false);
  engine::TweenSystem& tweens = engine::GetTweens(GetEngine());
  // Before the first Spin the id is still 0, so it is checked before the pause.
  if (tweens.IsTweening(_tween)) tweens.Pause(_tween);
  _isSpinning = false;
}

void BladeSpinController::Register(engine::ComponentRegistry& registry) {
  registry.Add<BladeSpinController>("BladeSpinController")
      .Field("_sprite", &BladeSpinController::_sprite)
      .Operation("Spin", &BladeSpinController::Spin)
      .Operation("StopSpin", &BladeSpinController::StopSpin);
}

}  // namespace game
