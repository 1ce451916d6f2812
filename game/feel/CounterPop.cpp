/*
 * Replays one scale pop on the counter at each cloner hit, whichever ball was hit.
 */
#include "game/feel/CounterPop.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void CounterPop::OnEnable() { Subscriptions::Subscribe(*this); }
void CounterPop::OnDisable() { Subscriptions::Unsubscribe(*this); }

void CounterPop::ClonerBallHit(engine::GameObject*) {
  engine::GameObject* popped = target.Get();
  // A hit during a running pop restarts it from the same resting scale, so quick hits do not
  // enlarge the counter step by step.
  _pop.Play(GetEngine(), popped ? *popped : GetGameObject(), from, seconds);
}

void CounterPop::Register(engine::ComponentRegistry& registry) {
  registry.Add<CounterPop>("CounterPop")
      .Field("target", &CounterPop::target)
      .Field("from", &CounterPop::from)
      .Field("seconds", &CounterPop::seconds);
}

}  // namespace game
