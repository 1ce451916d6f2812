#pragma once
// Registers every game component with the component registry (scene files, copies, calls by name).

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace game
