/*
 * Gives an engine its 3D physics system and enters Rigidbody and the sphere, box, capsule and
 * convex colliders in that engine's component registry.
 */
#include "engine/physics3d/Physics3DModule.h"

#include <memory>

#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/CapsuleCollider.h"
#include "engine/physics3d/ConvexCollider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/runtime/Engine.h"

namespace engine {

void InstallPhysics3D(Engine& engine) {
  // The engine takes ownership; GetPhysics3D throws until a system is added.
  engine.AddSystem(std::make_unique<Physics3D>());
  ComponentRegistry& registry = engine.GetRegistry();
  Rigidbody::Register(registry);
  SphereCollider::Register(registry);
  BoxCollider::Register(registry);
  CapsuleCollider::Register(registry);
  ConvexCollider::Register(registry);
}

}  // namespace engine
