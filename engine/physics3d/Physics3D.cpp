#include "engine/physics3d/Physics3D.h"

#include <btBulletDynamicsCommon.h>

#include <stdexcept>

#include "engine/physics3d/Collider.h"
#include "engine/physics3d/PhysicsWorld3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

const Vec3 kDefaultGravity(0, -9.81f, 0);

// Calls `call` on every enabled component of `object` that is still alive when its turn comes;
// `targets` is scratch space.
template <class F>
void ForEachLiveComponent(GameObject* object, std::vector<Ref<Component>>& targets, F&& call) {
  if (!object) return;
  targets.clear();
  for (auto& c : object->Components()) targets.emplace_back(c.get());
  for (auto& ref : targets)
    if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) call(*c);
}

void Deliver(const PhysicsWorld3D::ContactEvent& e, const Ref<Collider>& selfRef, const Ref<Collider>& otherRef,
             Vec3 selfVelocity, Vec3 otherVelocity, Vec3 normal, std::vector<Ref<Component>>& targets) {
  Collider* self = selfRef.Get();
  Collider* other = otherRef.Get();
  if (!self || !other) return;
  // Told: the collider's own object, and its body's object when that differs.
  const Ref<GameObject> own(&self->GetGameObject());
  Ref<GameObject> bodyObject;
  if (Rigidbody* rb = self->AttachedRigidbody(); rb && &rb->GetGameObject() != &self->GetGameObject())
    bodyObject = Ref<GameObject>(&rb->GetGameObject());
  for (const Ref<GameObject>* objectRef : {&own, static_cast<const Ref<GameObject>*>(&bodyObject)}) {
    ForEachLiveComponent(objectRef->Get(), targets, [&](Component& c) {
      Collider* o = otherRef.Get();
      if (!o) return;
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
    });
  }
}

}  // namespace

// --- PhysicsScene3D ---

PhysicsScene3D::PhysicsScene3D(Physics3D& system, PhysicsWorld3D& world)
    : _system(&system), _world(&world), _life(world.LifeToken()) {}

PhysicsWorld3D& PhysicsScene3D::World() const {
  if (!_world) throw std::logic_error("use of an empty 3D physics scene handle");
  if (!*_life) throw std::logic_error("use of a 3D physics scene handle whose world is gone (its scene was unloaded)");
  return *_world;
}

void PhysicsScene3D::Simulate(float step) {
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
    : _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _main(std::make_unique<PhysicsWorld3D>(*_configuration, *_solver, kDefaultGravity)) {}

Physics3D::~Physics3D() {
  _local.clear();
  _main.reset();
}

Vec3 Physics3D::Gravity() const { return _main->Gravity(); }
void Physics3D::SetGravity(Vec3 gravity) { _main->SetGravity(gravity); }

bool Physics3D::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                        bool hitTriggers) {
  return _main->Raycast(origin, direction, hit, maxDistance, mask, hitTriggers);
}

bool Physics3D::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, bool hitTriggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, hitTriggers);
}

bool Physics3D::CheckSphere(Vec3 centre, float radius, LayerMask mask, bool hitTriggers) {
  return !_main->OverlapSphere(centre, radius, mask, hitTriggers, true).empty();
}

bool Physics3D::CheckSphere(Vec3 centre, float radius, LayerMask mask, bool hitTriggers, SphereCheckMemo& memo) {
  return _main->CheckSphere(centre, radius, mask, hitTriggers, memo);
}

std::vector<Collider*> Physics3D::OverlapSphere(Vec3 centre, float radius, LayerMask mask, bool hitTriggers) {
  return _main->OverlapSphere(centre, radius, mask, hitTriggers, false);
}

PhysicsScene3D Physics3D::GetPhysicsScene(Scene& scene) { return PhysicsScene3D(*this, WorldFor(&scene)); }
PhysicsScene3D Physics3D::MainPhysicsScene() { return PhysicsScene3D(*this, *_main); }

PhysicsWorld3D& Physics3D::WorldFor(const Scene* scene) {
  if (scene)
    if (auto it = _local.find(scene); it != _local.end()) return *it->second;
  return *_main;
}

void Physics3D::OnFixedStep(float step) { StepWorld(*_main, step); }

void Physics3D::StepWorld(PhysicsWorld3D& world, float step) {
  // Contacts are delivered after the step, so callbacks may create, destroy and push bodies freely.
  const std::vector<PhysicsWorld3D::ContactEvent> events = world.Step(step);
  if (events.empty()) return;
  if (_deliveryLists.size() <= _deliveryDepth) _deliveryLists.resize(_deliveryDepth + 1);
  std::vector<Ref<Component>>& targets = _deliveryLists[_deliveryDepth];
  struct Nesting {
    std::size_t& depth;
    explicit Nesting(std::size_t& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  } nesting(_deliveryDepth);
  for (const auto& e : events) {
    Deliver(e, e.a, e.b, e.velocityA, e.velocityB, e.normal, targets);
    Deliver(e, e.b, e.a, e.velocityB, e.velocityA, -e.normal, targets);
  }
  targets.clear();
}

void Physics3D::OnSceneCreated(Scene& scene) {
  if (scene.PhysicsMode() == LocalPhysicsMode::Physics3D && !_local.count(&scene))
    _local[&scene] = std::make_unique<PhysicsWorld3D>(*_configuration, *_solver, kDefaultGravity);
}

void Physics3D::OnSceneUnloaded(Scene& scene) { _local.erase(&scene); }

void Physics3D::OnObjectMovedToScene(GameObject& root, Scene& from, Scene& to) {
  if (&WorldFor(&from) == &WorldFor(&to)) return;
  for (Rigidbody* rb : root.GetComponentsInChildren<Rigidbody>(true))
    if (rb->_body) rb->Rebuild();
  for (Collider* c : root.GetComponentsInChildren<Collider>(true))
    if (c->_object) c->Attach();
}

Physics3D& GetPhysics3D(Engine& engine) {
  auto* system = engine.GetSystem<Physics3D>();
  if (!system) throw std::logic_error("no 3D physics system in this engine (call InstallPhysics3D or InstallEngineModules)");
  return *system;
}

}  // namespace engine
