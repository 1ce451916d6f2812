/*
 * Springs the blade of a newly announced clone up from a fraction of its size, reacting only
 * between OnEnable and OnDisable.
 */
#include "game/feel/ClonePop.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ball/BladeSpinController.h"

namespace game {

void ClonePop::OnEnable() { Subscriptions::Subscribe(*this); }
void ClonePop::OnDisable() { Subscriptions::Unsubscribe(*this); }

void ClonePop::NewBallCreated(engine::GameObject* ball) {
  if (!ball || !ball->CompareTag(clonedBallTagName)) return;
  auto* blade = ball->GetComponentInChildren<BladeSpinController>(true);
  if (!blade) return;
  engine::GameObject& target = blade->GetGameObject();
  // Each blade has its own ScalePop, so clones that appear close together keep separate resting
  // scales and tweens.
  _pops[&target].Play(GetEngine(), target, from, seconds);
}

void ClonePop::Register(engine::ComponentRegistry& registry) {
  registry.Add<ClonePop>("ClonePop")
      .Field("clonedBallTagName", &ClonePop::clonedBallTagName)
      .Field("from", &ClonePop::from)
      .Field("seconds", &ClonePop::seconds);
}

}  // namespace game
