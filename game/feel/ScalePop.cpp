/*
 * Sets the starting scale at once and leaves the way back to a tween.
 */
#include "game/feel/ScalePop.h"

#include "engine/tween/TweenSystem.h"

namespace game {

void ScalePop::Play(engine::Engine& engine, engine::GameObject& target, float from, float seconds) {
  engine::TweenSystem& tweens = engine::GetTweens(engine);
  if (_target.Get() != &target) {
    _target = &target;
    // The rest is measured only for a new target; measured mid-pop, it would be a passing size.
    _rest = target.GetTransform().LocalScale();
  } else if (_tween) {
    tweens.Cancel(_tween);
  }
  target.GetTransform().SetLocalScale(_rest * from);
  _tween = tweens.Scale(target, _rest, seconds).SetEase(engine::Ease::OutBack).Id();
}

}  // namespace game
