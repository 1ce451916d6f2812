#pragma once
// The 3D physics module: installs the system and registers Rigidbody and the colliders.
namespace engine {

class Engine;

void InstallPhysics3D(Engine& engine);

}  // namespace engine
