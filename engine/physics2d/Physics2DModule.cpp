/*
 * Adds the 2D physics system to the engine, then registers the body and collider components with
 * the engine's registry under their type names.
 */
#include "engine/physics2d/Physics2DModule.h"

#include <memory>

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/runtime/Engine.h"

namespace engine {

void InstallPhysics2D(Engine& engine) {
  engine.AddSystem(std::make_unique<Physics2D>());
  ComponentRegistry& registry = engine.GetRegistry();
  Rigidbody2D::Register(registry);
  CircleCollider2D::Register(registry);
  BoxCollider2D::Register(registry);
}

}  // namespace engine
