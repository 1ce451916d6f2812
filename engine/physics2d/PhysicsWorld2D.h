#pragma once
// One Box2D world with its bodies and colliders. Contacts begun during a step are collected and
// handed out after it: Box2D forbids changing the world inside its callbacks.
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SlotList.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld2D : public b2ContactListener {
 public:
  explicit PhysicsWorld2D(Vec2 gravity);
  ~PhysicsWorld2D() override;

  b2World& World() { return _world; }
  /// Reads false once the world is gone; handles keep a copy.
  const std::shared_ptr<bool>& LifeToken() const { return _life; }
  Vec2 Gravity() const;
  void SetGravity(Vec2 gravity);

  void AddBody(Rigidbody2D& body);
  void RemoveBody(Rigidbody2D& body);
  void AddStatic(Collider2D& collider);
  void RemoveStatic(Collider2D& collider);

  struct ContactEvent {
    Ref<Collider2D> a, b;
    bool trigger = false;
    Vec2 velocityA{0}, velocityB{0};
  };
  /// Steps once and puts the contacts that began into `events` (cleared first).
  void Step(float step, std::vector<ContactEvent>& events);
  /// Steps taken since the world was made.
  long StepCount() const { return _stepCount; }

  void BeginContact(b2Contact* contact) override;

 private:
  b2World _world;
  SlotList<Rigidbody2D> _bodies;
  SlotList<Collider2D> _statics;
  std::vector<ContactEvent>* _events = nullptr;  // the current step's, while it runs
  long _stepCount = 0;
  std::shared_ptr<bool> _life = std::make_shared<bool>(true);
};

}  // namespace engine
