#pragma once
// The 3D physics system: the main world shared by every ordinary scene, a world of its own for each
// scene created with 3D local physics, ray and overlap queries, and the contact callbacks.
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/Math.h"
#include "engine/core/NestedScratch.h"
#include "engine/core/Ref.h"
#include "engine/physics3d/Collision.h"
#include "engine/physics3d/PhysicsStepTimes.h"
#include "engine/runtime/EngineSystem.h"
#include "engine/runtime/SceneWorlds.h"

class btDefaultCollisionConfiguration;
class btSequentialImpulseConstraintSolver;

namespace engine {

class BlockSlabs;
class Collider;
class Component;
class Engine;
class Physics3D;
class PhysicsWorld3D;
class Scene;
class SphereCheckMemo;
struct RestTicket;
class ComponentRegistry;

inline constexpr LayerMask kAllLayers{-1};

/// A handle over the world one scene uses (its own, or the main world); using it once empty throws
/// std::logic_error saying so.
class PhysicsScene3D : public WorldHandle<Physics3D, PhysicsWorld3D> {
 public:
  PhysicsScene3D() = default;
  PhysicsScene3D(Physics3D& system, PhysicsWorld3D& world);
  /// Advances the world by one step of `step` seconds and runs its contact callbacks.
  void Simulate(float step);
  /// Steps the world has taken since it was made (main world: the fixed steps of the frame loop).
  long StepCount() const;
  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
               LayerMask mask = kAllLayers, bool hitTriggers = false) const;
  friend bool operator==(const PhysicsScene3D&, const PhysicsScene3D&) = default;

 private:
  PhysicsWorld3D& World() const { return Checked("3D"); }
};

class Physics3D : public EngineSystem {
 public:
  Physics3D();
  ~Physics3D() override;

  /// Gravity of the main world; reaches every body in it, asleep or not, and survives scene loads.
  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);

  /// Closest hit along the ray in the main world. `direction` need not be unit length.
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
               LayerMask mask = kAllLayers, bool hitTriggers = false);
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
               LayerMask mask = kAllLayers, bool hitTriggers = false);
  /// Whether any collider on the masked layers overlaps the sphere (touching counts).
  bool CheckSphere(Vec3 centre, float radius, LayerMask mask = kAllLayers, bool hitTriggers = false);
  /// The same, repeated every frame: the caller's `memo` skips the query while nothing has moved.
  bool CheckSphere(Vec3 centre, float radius, LayerMask mask, bool hitTriggers, SphereCheckMemo& memo);
  /// Fires `ticket` (a resting component's) when a collider of the main world on one of `layers` may
  /// have appeared, gone, moved or changed shape: when the answers of the queries above may change.
  void WakeOnColliderChange(LayerMask layers, const RestTicket& ticket);
  /// Every collider on the masked layers that overlaps the sphere.
  std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, LayerMask mask = kAllLayers, bool hitTriggers = false);

  /// The world `scene` uses: its own when it was created with 3D local physics, else the main world.
  PhysicsScene3D GetPhysicsScene(Scene& scene);
  PhysicsScene3D MainPhysicsScene();

  void OnFixedStep(float step) override;
  void OnSceneCreated(Scene& scene) override;
  void OnSceneUnloaded(Scene& scene) override;
  void OnObjectMovedToScene(GameObject& root, Scene& from, Scene& to) override;

  /// The world objects of `scene` go to (nullptr: the main world).
  PhysicsWorld3D& WorldFor(const Scene* scene);
  /// Steps one world and runs its contact callbacks.
  void StepWorld(PhysicsWorld3D& world, float step);

  /// From now on adds where the time of every step goes to `times` (any world's steps); nullptr stops.
  void MeasureStepTimes(PhysicsStepTimes* times) { _times = times; }

 private:
  friend class Rigidbody;
  // The Rigidbodys' Bullet bodies, made together in memory: every step walks them all.
  BlockSlabs* _bodySlabs;
  std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
  std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
  SceneWorlds<PhysicsWorld3D> _worlds;
  // Contact lists and component lists reused by contact delivery, one per nesting level (a callback
  // may step a world).
  struct Delivery;
  NestedScratch<Delivery> _deliveries;
  PhysicsStepTimes* _times = nullptr;
};

/// The engine's 3D physics system; throws std::logic_error when the engine has none installed.
Physics3D& GetPhysics3D(Engine& engine);

}  // namespace engine
