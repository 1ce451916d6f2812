#pragma once
// Registers the interface components (canvases, rectangles, texts, images, buttons, the event system).
namespace engine {

class ComponentRegistry;

void RegisterInterface(ComponentRegistry& registry);

}  // namespace engine
