/*
 * Steps the 2D physics worlds and tells components about the contacts that began. The engine's
 * fixed step drives only the main world; a scene created with LocalPhysicsMode::Physics2D gets a
 * world of its own, which moves when PhysicsScene2D::Simulate is called. Both routes meet in
 * StepWorld, which first lets the world finish its step and gather events, then delivers them, so
 * callbacks run after the step.
 */
#include "engine/physics2d/Physics2D.h"

#include <box2d/box2d.h>

#include <stdexcept>

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

const Vec2 kDefaultGravity(0, -9.81f);

// Tells the collider's object, and its body's object when that differs, of a contact that began.
// Objects and components are held by handles across the callbacks, which may destroy them;
// `objects` and `targets` are scratch space.
void Deliver(bool trigger, const Ref<Collider2D>& selfRef, const Ref<Collider2D>& otherRef, Vec2 selfVelocity,
             Vec2 otherVelocity, std::vector<Ref<GameObject>>& objects, std::vector<Ref<Component>>& targets) {
  Collider2D* self = selfRef.Get();
  // An earlier callback may have destroyed either collider, even the one for the other side of
  // this same contact.
  if (!self || !otherRef) return;
  objects.clear();
  objects.emplace_back(&self->GetGameObject());
  // The body's object is added only when it differs, so a collider sitting beside its body is not
  // told twice.
  if (Rigidbody2D* rb = self->AttachedRigidbody(); rb && &rb->GetGameObject() != &self->GetGameObject())
    objects.emplace_back(&rb->GetGameObject());
  for (auto& objectRef : objects) {
    GameObject* object = objectRef.Get();
    if (!object) continue;
    // The components are copied to handles first, because a callback may change the object's own
    // list while this loop runs.
    targets.clear();
    for (auto& c : object->Components()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
      Component* c = ref.Get();
      Collider2D* other = otherRef.Get();
      // Checked before each call: a callback just made may have destroyed the other collider or
      // disabled the next component.
      if (!c || !other || !c->IsActiveAndEnabled()) continue;
      if (trigger) {
        c->OnTriggerEnter2D(*other);
      } else {
        Collision2D col;
        col.collider = other;
        col.gameObject = &other->GetGameObject();
        col.rigidbody = other->AttachedRigidbody();
        // Seen from the receiver: with self at (3, 0) and other at (-1, 0) this is (4, 0), and the
        // mirrored delivery gets (-4, 0).
        col.relativeVelocity = selfVelocity - otherVelocity;
        c->OnCollisionEnter2D(col);
      }
    }
  }
}

}  // namespace

PhysicsScene2D::PhysicsScene2D(Physics2D& system, PhysicsWorld2D& world) : WorldHandle(system, world) {}

bool PhysicsScene2D::Simulate(float step) {
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (!_world || !(step > 0)) return false;
  _system->StepWorld(World(), step);
  return true;
}

long PhysicsScene2D::StepCount() const { return World().StepCount(); }

Vec2 PhysicsScene2D::Gravity() const { return World().Gravity(); }

void PhysicsScene2D::SetGravity(Vec2 gravity) { World().SetGravity(gravity); }

Physics2D::Physics2D() : _worlds(std::make_unique<PhysicsWorld2D>(kDefaultGravity)) {}

Physics2D::~Physics2D() { _worlds.Clear(); }

Vec2 Physics2D::Gravity() const { return _worlds.Main().Gravity(); }
void Physics2D::SetGravity(Vec2 gravity) { _worlds.Main().SetGravity(gravity); }

std::vector<Collider2D*> Physics2D::OverlapCircle(Vec2 centre, float radius, LayerMask mask, bool hitTriggers) {
  // The negated test also throws for NaN; a radius of 0 passes and queries a single point.
  if (!(radius >= 0)) throw std::invalid_argument("OverlapCircle: radius must be 0 or more");
  struct Query : b2QueryCallback {
    std::vector<b2Fixture*> fixtures;
    bool ReportFixture(b2Fixture* f) override {
      fixtures.push_back(f);
      // Returning true keeps Box2D's query going to the next fixture.
      return true;
    }
  } q;
  b2AABB box;
  // The square around the circle: centre (2, 1) and radius 0.5 give (1.5, 0.5) to (2.5, 1.5). It
  // only finds candidates, as its corners lie outside the circle.
  box.lowerBound.Set(centre.x - radius, centre.y - radius);
  box.upperBound.Set(centre.x + radius, centre.y + radius);
  _worlds.Main().World().QueryAABB(&q, box);
  std::vector<Collider2D*> out;
  for (b2Fixture* f : q.fixtures) {
    auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
    if (!c || (!hitTriggers && c->IsTrigger()) || !mask.Contains(c->GetGameObject().Layer())) continue;
    // The exact test comes last, after the cheaper trigger and layer filters.
    if (c->OverlapsCircle(centre, radius)) out.push_back(c);
  }
  return out;
}

PhysicsScene2D Physics2D::GetPhysicsScene(Scene& scene) { return PhysicsScene2D(*this, WorldFor(&scene)); }
PhysicsScene2D Physics2D::MainPhysicsScene() { return PhysicsScene2D(*this, _worlds.Main()); }

PhysicsWorld2D& Physics2D::WorldFor(const Scene* scene) { return _worlds.For(scene); }

void Physics2D::OnFixedStep(float step) { StepWorld(_worlds.Main(), step); }

struct Physics2D::Delivery {
  std::vector<PhysicsWorld2D::ContactEvent> events;
  std::vector<Ref<GameObject>> objects;
  std::vector<Ref<Component>> targets;
};

void Physics2D::StepWorld(PhysicsWorld2D& world, float step) {
  // A callback may call Simulate and enter StepWorld again while the loop below still reads
  // d.events, so the buffers are taken per nesting level.
  NestedScratch<Delivery>::Level level(_deliveries);
  Delivery& d = *level;
  world.Step(step, d.events);
  for (const auto& e : d.events) {
    Deliver(e.trigger, e.a, e.b, e.velocityA, e.velocityB, d.objects, d.targets);
    Deliver(e.trigger, e.b, e.a, e.velocityB, e.velocityA, d.objects, d.targets);
  }
  // The handles go now: what they point to may be destroyed before the next step.
  d.events.clear();
  d.objects.clear();
  d.targets.clear();
}

void Physics2D::OnSceneCreated(Scene& scene) {
  if (scene.PhysicsMode() == LocalPhysicsMode::Physics2D)
    _worlds.Open(scene, [] { return std::make_unique<PhysicsWorld2D>(kDefaultGravity); });
}

void Physics2D::OnSceneUnloaded(Scene& scene) { _worlds.Close(scene); }

void Physics2D::OnObjectMovedToScene(GameObject& root, Scene& from, Scene& to) {
  // Scenes that share a world need no change, as the bodies are already in the right one.
  if (&WorldFor(&from) == &WorldFor(&to)) return;
  for (Rigidbody2D* rb : root.GetComponentsInChildren<Rigidbody2D>(true))
    if (rb->_body) rb->Rebuild();
  // Only colliders holding a static body of their own are attached again here; this runs after the
  // rigidbodies have been rebuilt.
  for (Collider2D* c : root.GetComponentsInChildren<Collider2D>(true))
    if (c->_staticBody) c->Attach();
}

Physics2D& GetPhysics2D(Engine& engine) {
  auto* system = engine.GetSystem<Physics2D>();
  if (!system) throw std::logic_error("no 2D physics system in this engine (call InstallPhysics2D or InstallEngineModules)");
  return *system;
}

}  // namespace engine
