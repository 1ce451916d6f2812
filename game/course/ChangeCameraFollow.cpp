/*
 * Passes each ball entry reported by the base trigger to the hub as a follow-change event; without
 * a hub nothing is raised.
 */
#include "game/course/ChangeCameraFollow.h"

#include "game/flow/EventsManager.h"

namespace game {

void ChangeCameraFollow::OnBallEntered() {
  if (EventsManager* hub = Hub("the follow change is not announced")) hub->ChangeFollowingMethod();
}

void ChangeCameraFollow::Register(engine::ComponentRegistry& registry) { RegisterTrigger<ChangeCameraFollow>(registry, "ChangeCameraFollow"); }

}  // namespace game
