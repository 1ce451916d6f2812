#include "game/course/ChangeCameraFollow.h"

#include "game/flow/SceneChecks.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics3d/Collider.h"
#include "game/flow/EventsManager.h"

namespace game {

void ChangeCameraFollow::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& ball = other.GetGameObject();
  if (!ball.CompareTag(ballTagName) && !ball.CompareTag(clonedBallTagName)) return;
  if (EventsManager* hub = EventsManager::Instance.Get())
    hub->ChangeFollowingMethod();
  else
    _noHub.Warn(*this, "no event hub in the scene; the follow change is not announced");
}

void ChangeCameraFollow::Register(engine::ComponentRegistry& registry) {
  registry.Add<ChangeCameraFollow>("ChangeCameraFollow")
      .Check(&ChangeCameraFollow::CheckSceneData)
      .Field("ballTagName", &ChangeCameraFollow::ballTagName)
      .Field("clonedBallTagName", &ChangeCameraFollow::clonedBallTagName);
}

void ChangeCameraFollow::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsTrigger(*this, check);
  checks::NeedsHub(check);
}

}  // namespace game
