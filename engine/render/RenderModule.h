#pragma once
// Registers the render-data components (cameras, renderers, particles, lights, the virtual camera rig).
namespace engine {

class ComponentRegistry;

void RegisterRender(ComponentRegistry& registry);

}  // namespace engine
