#include "game/course/RampStart.h"

#include "game/flow/SceneChecks.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics3d/Collider.h"
#include "game/flow/EventsManager.h"

namespace game {

void RampStart::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& ball = other.GetGameObject();
  if (!ball.CompareTag(ballTagName) && !ball.CompareTag(clonedBallTagName)) return;
  if (EventsManager* hub = EventsManager::Instance.Get())
    hub->FinalRamp();
  else
    _noHub.Warn(*this, "no event hub in the scene; the final ramp is not announced");
}

void RampStart::Register(engine::ComponentRegistry& registry) {
  registry.Add<RampStart>("RampStart")
      .Check(&RampStart::CheckSceneData)
      .Field("ballTagName", &RampStart::ballTagName)
      .Field("clonedBallTagName", &RampStart::clonedBallTagName);
}

void RampStart::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsTrigger(*this, check);
  checks::NeedsHub(check);
}

}  // namespace game
