#pragma once
// What a contact callback and a ray cast report about the other side of a contact.
#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

/// A collision as seen from one of its two objects: everything here describes the other side.
struct Collision {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  /// The other collider's body, or nullptr for a static collider.
  Rigidbody* rigidbody = nullptr;
  /// Velocity of this side relative to the other, taken just before the step that made the contact.
  Vec3 relativeVelocity{0};
  /// A contact point in world space.
  Vec3 point{0};
  /// Unit normal at the contact, pointing from the other side toward this one.
  Vec3 normal{0};
};

/// The closest hit of a ray cast.
struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
};

}  // namespace engine
