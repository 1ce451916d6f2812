#include "game/course/ChangeOrentation.h"

#include "game/flow/SceneChecks.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics3d/Collider.h"
#include "game/flow/EventsManager.h"

namespace game {

void ChangeOrentation::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& ball = other.GetGameObject();
  if (!ball.CompareTag(ballTagName) && !ball.CompareTag(clonedBallTagName)) return;
  if (EventsManager* hub = EventsManager::Instance.Get())
    hub->ChangeOrientation(1);
  else
    _noHub.Warn(*this, "no event hub in the scene; the orientation change is not announced");
}

void ChangeOrentation::Register(engine::ComponentRegistry& registry) {
  registry.Add<ChangeOrentation>("ChangeOrentation")
      .Check(&ChangeOrentation::CheckSceneData)
      .Field("ballTagName", &ChangeOrentation::ballTagName)
      .Field("clonedBallTagName", &ChangeOrentation::clonedBallTagName)
      .Field("orientation", &ChangeOrentation::orientation);
}

void ChangeOrentation::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsTrigger(*this, check);
  checks::NeedsHub(check);
}

}  // namespace game
