#pragma once
// Registers the input widgets (the floating joystick and the pull-back launcher) for scene files.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterInputWidgets(engine::ComponentRegistry& registry);

}  // namespace game
