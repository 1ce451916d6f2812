#include "game/GameComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/flow/EventsManager.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  EventsManager::Register(registry);
}

}  // namespace game
