#pragma once
// The render-data module: installs the render data system and registers the cameras, renderers,
// particles, lights and the virtual camera rig.
namespace engine {

class Engine;

void InstallRender(Engine& engine);

}  // namespace engine
