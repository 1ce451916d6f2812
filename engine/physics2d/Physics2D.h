#pragma once
// The 2D physics system: the main world for ordinary scenes, a world of its own for each scene
// created with 2D local physics, and the 2D contact callbacks.
#include <memory>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/Math.h"
#include "engine/core/NestedScratch.h"
#include "engine/runtime/EngineSystem.h"
#include "engine/runtime/SceneWorlds.h"

namespace engine {

class Collider2D;
class ComponentRegistry;
class Engine;
class Physics2D;
class PhysicsWorld2D;
class Rigidbody2D;
class Scene;

/// A 2D collision as seen from one side: everything here describes the other side.
struct Collision2D {
  Collider2D* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  /// Velocity of this side relative to the other, just before the step that made the contact.
  Vec2 relativeVelocity{0};
};

/// A handle over the 2D world one scene uses.
class PhysicsScene2D : public WorldHandle<Physics2D, PhysicsWorld2D> {
 public:
  PhysicsScene2D() = default;
  PhysicsScene2D(Physics2D& system, PhysicsWorld2D& world);
  /// Advances the world by one step of `step` seconds and runs its contact callbacks; false when
  /// the handle was never set or the step is not positive. Throws std::logic_error when the handle's
  /// world is gone.
  bool Simulate(float step);
  /// Steps the world has taken since it was made; throws std::logic_error on an empty handle.
  long StepCount() const;
  Vec2 Gravity() const;
  void SetGravity(Vec2 gravity);
  friend bool operator==(const PhysicsScene2D&, const PhysicsScene2D&) = default;

 private:
  PhysicsWorld2D& World() const { return Checked("2D"); }
};

class Physics2D : public EngineSystem {
 public:
  Physics2D();
  ~Physics2D() override;

  /// Gravity of the main world (default (0, -9.81)); reaches every body and survives scene loads.
  Vec2 Gravity() const;
  void SetGravity(Vec2 gravity);
  /// Every collider on the masked layers overlapping the circle, in the main world.
  std::vector<Collider2D*> OverlapCircle(Vec2 centre, float radius, LayerMask mask = LayerMask{-1},
                                         bool hitTriggers = false);

  PhysicsScene2D GetPhysicsScene(Scene& scene);
  PhysicsScene2D MainPhysicsScene();

  void OnFixedStep(float step) override;
  void OnSceneCreated(Scene& scene) override;
  void OnSceneUnloaded(Scene& scene) override;
  void OnObjectMovedToScene(GameObject& root, Scene& from, Scene& to) override;

  PhysicsWorld2D& WorldFor(const Scene* scene);
  void StepWorld(PhysicsWorld2D& world, float step);

 private:
  SceneWorlds<PhysicsWorld2D> _worlds;
  // Contact lists and handle lists reused by contact delivery, one per nesting level (a callback may
  // step a world).
  struct Delivery;
  NestedScratch<Delivery> _deliveries;
};

/// The engine's 2D physics system; throws std::logic_error when none is installed.
Physics2D& GetPhysics2D(Engine& engine);

}  // namespace engine
