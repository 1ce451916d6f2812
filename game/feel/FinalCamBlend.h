#pragma once
// Makes the final glide seen. Sits on the follower's object: when the final fence sends the follower
// to its camera target, this raises the virtual camera riding on that object above the others and
// sets the rig's blend, so the view eases from whatever camera held it onto the gliding one.
#include "engine/runtime/Engine.h"
#include "game/flow/EventsManager.h"
#include "game/flow/SubscriptionTable.h"

namespace game {

class FinalCamBlend : public engine::Behaviour {
 public:
  /// The priority given to the gliding camera (above every camera of the course).
  int priority = 100;
  /// Seconds of the rig's blend onto it.
  float blendTime = 1.0f;

  void OnEnable() override;
  void OnDisable() override;

  static void Register(engine::ComponentRegistry& registry);

 private:
  void FinalCam(engine::GameObject* target);

 public:
  using Subscriptions = SubscriptionTable<Handle<EventsManager::OnFinalCam, &FinalCamBlend::FinalCam>>;
};

}  // namespace game
