#pragma once
// The tween module: installs the tween system.
namespace engine {

class Engine;

void InstallTween(Engine& engine);

}  // namespace engine
