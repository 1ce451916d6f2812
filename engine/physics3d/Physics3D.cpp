/*
 * Owns the physics worlds and turns what a step finds into calls on components. Queries and
 * gravity on the system go to the main world, while a scene handle reaches whichever world its
 * scene uses. A fixed step and a handle's Simulate both end in StepWorld, which first steps the
 * world to gather contact events and then offers each event to both sides of its pair. Callbacks
 * may destroy objects or step a world again, so delivery relies on handles that can go empty,
 * fresh lookups and separate buffers for each nesting level.
 */
#include "engine/physics3d/Physics3D.h"

#include <btBulletDynamicsCommon.h>

#include <stdexcept>

#include "engine/core/BlockSlabs.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/PhysicsWorld3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Each new world starts from this, whatever the main world has since been set to: after
// SetGravity(0, -20, 0), a scene opened with its own world still begins at -9.81.
const Vec3 kDefaultGravity(0, -9.81f, 0);

// Calls `call` on each enabled component of `object` that wants this callback and is alive at its turn.
template <class F>
void ForEachListener(GameObject* object, std::uint8_t wanted, std::vector<Ref<Component>>& targets, F&& call) {
  if (!object || !(object->ContactCallbacks() & wanted)) return;
  // Listeners are gathered before the first call because a callback may add or remove components,
  // which would disturb a walk over Components(). One added meanwhile is not called for this
  // event; one destroyed or disabled is skipped.
  targets.clear();
  for (auto& c : object->Components())
    if (c->ContactCallbacks() & wanted) targets.emplace_back(c.get());
  for (auto& ref : targets)
    if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) call(*c);
}

// Delivers `e` to the side of its pair that `selfFirst` names. The colliders are read from the world
// afresh at each use: a callback may destroy them.
void Deliver(const PhysicsWorld3D& world, const PhysicsWorld3D::ContactEvent& e, bool selfFirst,
             std::vector<Ref<Component>>& targets, PhysicsStepTimes* times) {
  Collider* self = world.ContactCollider(e, selfFirst);
  if (!self) return;
  const std::uint8_t wanted = e.trigger ? (e.enter ? kTriggerEnterCallback : kTriggerExitCallback)
                                        : (e.enter ? kCollisionEnterCallback : kCollisionExitCallback);
  // Told: the collider's object, and its body's when that differs. Most sides have no one to tell.
  GameObject& own = self->GetGameObject();
  GameObject* bodyObject = nullptr;
  // For a collider on a child of the body's object, the child's listeners are told first and the
  // body's after. When both are the same object, bodyObject stays null so nobody is told twice.
  if (Rigidbody* rb = self->AttachedRigidbody(); rb && &rb->GetGameObject() != &own) bodyObject = &rb->GetGameObject();
  if (!(own.ContactCallbacks() & wanted) && !(bodyObject && (bodyObject->ContactCallbacks() & wanted))) return;
  if (!world.ContactCollider(e, !selfFirst)) return;
  const Vec3 selfVelocity = selfFirst ? e.velocityA : e.velocityB;
  const Vec3 otherVelocity = selfFirst ? e.velocityB : e.velocityA;
  // Velocities and normal are stored once per pair, so the second side sees them mirrored. If A
  // moves at (0, -5, 0) and B rests, A is given a relative velocity of (0, -5, 0) and B (0, 5, 0).
  const Vec3 normal = selfFirst ? e.normal : -e.normal;
  auto call = [&](Component& c) {
    // An earlier listener may have destroyed the other collider; the remaining ones then get no
    // call.
    Collider* o = world.ContactCollider(e, !selfFirst);
    if (!o) return;
    StepTimer timer(times, &PhysicsStepTimes::callbacks);
    if (e.trigger) {
      if (e.enter) c.OnTriggerEnter(*o);
      else c.OnTriggerExit(*o);
      return;
    }
    Collision col;
    col.collider = o;
    col.gameObject = &o->GetGameObject();
    col.rigidbody = o->AttachedRigidbody();
    col.relativeVelocity = selfVelocity - otherVelocity;
    col.point = e.point;
    col.normal = normal;
    if (e.enter) c.OnCollisionEnter(col);
    else c.OnCollisionExit(col);
  };
  // The body's object is held by a handle across the first object's callbacks, which may destroy it.
  Ref<GameObject> bodyRef(bodyObject && (bodyObject->ContactCallbacks() & wanted) ? bodyObject : nullptr);
  ForEachListener(&own, wanted, targets, call);
  if (bodyRef) ForEachListener(bodyRef.Get(), wanted, targets, call);
}

}  // namespace

// --- PhysicsScene3D ---

PhysicsScene3D::PhysicsScene3D(Physics3D& system, PhysicsWorld3D& world) : WorldHandle(system, world) {}

void PhysicsScene3D::Simulate(float step) {
  // Called for its check alone: an empty handle throws here, before _system and _world are
  // dereferenced.
  World();
  _system->StepWorld(*_world, step);
}

long PhysicsScene3D::StepCount() const { return World().StepCount(); }

Vec3 PhysicsScene3D::Gravity() const { return World().Gravity(); }
void PhysicsScene3D::SetGravity(Vec3 gravity) { World().SetGravity(gravity); }

bool PhysicsScene3D::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                             bool hitTriggers) const {
  return World().Raycast(origin, direction, hit, maxDistance, mask, hitTriggers);
}

// --- Physics3D ---

Physics3D::Physics3D()
    : _bodySlabs(BlockSlabs::Create()),
      _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _worlds(std::make_unique<PhysicsWorld3D>(*_configuration, *_solver, kDefaultGravity)) {}

Physics3D::~Physics3D() {
  // The worlds were built over the shared configuration and solver, so they go while both still
  // exist.
  _worlds.Clear();
  _bodySlabs->OwnerGone();  // a body still alive keeps its slab
}

Vec3 Physics3D::Gravity() const { return _worlds.Main().Gravity(); }
void Physics3D::SetGravity(Vec3 gravity) { _worlds.Main().SetGravity(gravity); }

bool Physics3D::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                        bool hitTriggers) {
  return _worlds.Main().Raycast(origin, direction, hit, maxDistance, mask, hitTriggers);
}

bool Physics3D::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, bool hitTriggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, hitTriggers);
}

bool Physics3D::CheckSphere(Vec3 centre, float radius, LayerMask mask, bool hitTriggers) {
  // The final true stops the search at the first accepted collider, which is enough for a yes or
  // no. A negative or non-finite radius throws.
  return !_worlds.Main().OverlapSphere(centre, radius, mask, hitTriggers, true).empty();
}

bool Physics3D::CheckSphere(Vec3 centre, float radius, LayerMask mask, bool hitTriggers, SphereCheckMemo& memo) {
  return _worlds.Main().CheckSphere(centre, radius, mask, hitTriggers, memo);
}

void Physics3D::WakeOnColliderChange(LayerMask layers, const RestTicket& ticket) {
  _worlds.Main().WakeOnColliderChange(layers, ticket);
}

std::vector<Collider*> Physics3D::OverlapSphere(Vec3 centre, float radius, LayerMask mask, bool hitTriggers) {
  return _worlds.Main().OverlapSphere(centre, radius, mask, hitTriggers, false);
}

PhysicsScene3D Physics3D::GetPhysicsScene(Scene& scene) { return PhysicsScene3D(*this, WorldFor(&scene)); }
PhysicsScene3D Physics3D::MainPhysicsScene() { return PhysicsScene3D(*this, _worlds.Main()); }

PhysicsWorld3D& Physics3D::WorldFor(const Scene* scene) { return _worlds.For(scene); }

// Only the main world advances here; a scene's own world waits for a call such as its handle's
// Simulate.
void Physics3D::OnFixedStep(float step) { StepWorld(_worlds.Main(), step); }

// The events stay put for the whole delivery loop, while targets is refilled for each object told.
struct Physics3D::Delivery {
  std::vector<PhysicsWorld3D::ContactEvent> events;
  std::vector<Ref<Component>> targets;
};

void Physics3D::StepWorld(PhysicsWorld3D& world, float step) {
  // A callback that steps a world comes back into this method and takes another level, so the
  // event list being walked below is not overwritten.
  NestedScratch<Delivery>::Level level(_deliveries);
  Delivery& d = *level;
  // Read once, so a callback that calls MeasureStepTimes affects later steps only. The struct must
  // therefore outlive this step even if measuring is stopped during it.
  PhysicsStepTimes* times = _times;
  world.Step(step, d.events, times);
  if (d.events.empty()) return;
  // Contacts are delivered after the step, so callbacks may create, destroy and push bodies freely.
  const PhysicsWorld3D::DeliveryScope delivering(world);
  // A step taken inside a callback also falls within this timer, so its seconds count both in its
  // own fields and in the outer deliver time.
  StepTimer timer(times, &PhysicsStepTimes::deliver);
  for (const auto& e : d.events) {
    Deliver(world, e, true, d.targets, times);
    // The second side is looked up anew, so it hears nothing if the first side's callbacks
    // destroyed either collider.
    Deliver(world, e, false, d.targets, times);
  }
  d.targets.clear();
  d.events.clear();
}

void Physics3D::OnSceneCreated(Scene& scene) {
  // Other scenes open no world here and share the main one. Worlds can share one solver and
  // configuration because StepWorld finishes one world's Bullet step before any callback can start
  // another.
  if (scene.PhysicsMode() == LocalPhysicsMode::Physics3D)
    _worlds.Open(scene, [&] { return std::make_unique<PhysicsWorld3D>(*_configuration, *_solver, kDefaultGravity); });
}

void Physics3D::OnSceneUnloaded(Scene& scene) { _worlds.Close(scene); }

void Physics3D::OnObjectMovedToScene(GameObject& root, Scene& from, Scene& to) {
  // Ordinary scenes share the main world, so a move between two of them leaves bodies and their
  // contacts untouched.
  if (&WorldFor(&from) == &WorldFor(&to)) return;
  for (Rigidbody* rb : root.GetComponentsInChildren<Rigidbody>(true))
    if (rb->_body) rb->Rebuild();
  // Colliders that belong to a body take their world from it; those with a collision object of
  // their own must be attached again.
  for (Collider* c : root.GetComponentsInChildren<Collider>(true))
    if (c->_object) c->Attach();
}

Physics3D& GetPhysics3D(Engine& engine) {
  auto* system = engine.GetSystem<Physics3D>();
  if (!system) throw std::logic_error("no 3D physics system in this engine (call InstallPhysics3D or InstallEngineModules)");
  return *system;
}

}  // namespace engine
