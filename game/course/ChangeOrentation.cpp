/*
 * Raises the hub's orientation event with the fixed argument 1 when the base trigger reports a
 * ball; without a hub nothing is raised.
 */
#include "game/course/ChangeOrentation.h"

#include "game/flow/EventsManager.h"

namespace game {

void ChangeOrentation::OnBallEntered() {
  if (EventsManager* hub = Hub("the orientation change is not announced")) hub->ChangeOrientation(1);
}

void ChangeOrentation::Register(engine::ComponentRegistry& registry) {
  RegisterTrigger<ChangeOrentation>(registry, "ChangeOrentation").Field("orientation", &ChangeOrentation::orientation);
}

}  // namespace game
