#include "game/course/UpdateNewGoal.h"

#include "game/flow/SceneChecks.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/physics3d/Collider.h"
#include "game/flow/EventsManager.h"

namespace game {

void UpdateNewGoal::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& ball = other.GetGameObject();
  if (!ball.CompareTag(ballTagName) && !ball.CompareTag(clonedBallTagName)) return;
  if (_ballPassed) return;
  _ballPassed = true;
  if (EventsManager* hub = EventsManager::Instance.Get())
    hub->UpdateGoal();
  else
    _noHub.Warn(*this, "no event hub in the scene; the goal update is not announced");
}

void UpdateNewGoal::Register(engine::ComponentRegistry& registry) {
  registry.Add<UpdateNewGoal>("UpdateNewGoal")
      .Check(&UpdateNewGoal::CheckSceneData)
      .Field("ballTagName", &UpdateNewGoal::ballTagName)
      .Field("clonedBallTagName", &UpdateNewGoal::clonedBallTagName);
}

void UpdateNewGoal::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsTrigger(*this, check);
  checks::NeedsHub(check);
}

}  // namespace game
