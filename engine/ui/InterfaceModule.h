#pragma once
// Registers the interface components (canvases, rectangles, texts, images, buttons, the event system).
namespace engine {

class Engine;

/// Installs the interface system and registers the components.
void InstallInterface(Engine& engine);

}  // namespace engine
