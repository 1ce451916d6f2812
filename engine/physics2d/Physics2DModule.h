#pragma once
// The 2D physics module: installs the system and registers Rigidbody2D and the 2D colliders.
namespace engine {

class Engine;

void InstallPhysics2D(Engine& engine);

}  // namespace engine
