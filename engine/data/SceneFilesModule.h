#pragma once
// The scene-file module: installs the template library, which loads templates once per engine.
namespace engine {

class Engine;

void InstallSceneFiles(Engine& engine);

}  // namespace engine
