/*
 * Filters trigger entries by tag and passes balls and clones to the derived trigger's
 * OnBallEntered, which can reach the event hub through Hub.
 */
#include "game/course/BallTrigger.h"

#include "engine/physics3d/Collider.h"
#include "game/common/SceneChecks.h"
#include "game/flow/EventsManager.h"

namespace game {

void BallTrigger::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& ball = other.GetGameObject();
  if (!ball.CompareTag(ballTagName) && !ball.CompareTag(clonedBallTagName)) return;
  OnBallEntered();
}

// All calls share one LogOnce, so only the first consequence is logged, even if later calls name
// another.
EventsManager* BallTrigger::Hub(const char* consequence) {
  return EventsManager::Reach(*this, _noHub, consequence);
}

void BallTrigger::CheckSceneData(engine::SceneDataCheck& check) const {
  checks::NeedsTrigger(*this, check);
  checks::NeedsHub(check);
}

}  // namespace game
