/*
 * Raises the hub's final-ramp event when the base trigger reports a ball; without a hub nothing is
 * raised.
 */
#include "game/course/RampStart.h"

#include "game/flow/EventsManager.h"

namespace game {

void RampStart::OnBallEntered() {
  if (EventsManager* hub = Hub("the final ramp is not announced")) hub->FinalRamp();
}

void RampStart::Register(engine::ComponentRegistry& registry) { RegisterTrigger<RampStart>(registry, "RampStart"); }

}  // namespace game
