/*
 * Raises the hub's goal update for the first ball only; the flag is set before the hub lookup, so
 * an entry without a hub also spends the trigger.
 */
#include "game/course/UpdateNewGoal.h"

#include "game/flow/EventsManager.h"

namespace game {

void UpdateNewGoal::OnBallEntered() {
  if (_ballPassed) return;
  _ballPassed = true;
  if (EventsManager* hub = Hub("the goal update is not announced")) hub->UpdateGoal();
}

void UpdateNewGoal::Register(engine::ComponentRegistry& registry) { RegisterTrigger<UpdateNewGoal>(registry, "UpdateNewGoal"); }

}  // namespace game
