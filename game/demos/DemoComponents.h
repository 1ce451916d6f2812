#pragma once
// Registers the components the demo scenes (assets/scenes/demos) use beside the game's own.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterDemoComponents(engine::ComponentRegistry& registry);

}  // namespace game
