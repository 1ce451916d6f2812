#pragma once
// Installs the engine's standard modules (physics, interface, render data, sound, tweens) into an engine:
// their systems join the frame loop and their components are registered for scene files and copies.
#include <memory>

namespace engine {

class Engine;

void InstallEngineModules(Engine& engine);
/// A new engine with the standard modules installed.
std::unique_ptr<Engine> CreateEngine();

}  // namespace engine
