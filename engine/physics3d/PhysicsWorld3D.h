#pragma once
// One Bullet world with its bodies, colliders and the contact pairs of its last step.
// Used by Physics3D and the physics components; not meant for game code.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SlotList.h"
#include "engine/physics3d/Collision.h"
#include "engine/physics3d/ContactPairs.h"
#include "engine/physics3d/bullet/ContactDispatcher.h"
#include "engine/physics3d/bullet/IndexedDynamicsWorld.h"
#include "engine/physics3d/bullet/PartnerPairCache.h"
#include "engine/physics3d/PhysicsStepTimes.h"
#include "engine/physics3d/SphereCheckMemo.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

class PhysicsWorld3D {
 public:
  // Collision filter groups. Kinematic bodies get a group of their own (not the static one) and
  // triggers get theirs, so kinematic bodies still meet static triggers.
  static constexpr int kDynamic = 1, kStatic = 2, kKinematic = 4, kStaticTrigger = 64, kBodyTrigger = 128;
  static constexpr int kDynamicMask = -1;
  static constexpr int kStaticMask = kDynamic | kKinematic | kBodyTrigger;
  static constexpr int kKinematicMask = kDynamic | kStaticTrigger | kBodyTrigger;
  static constexpr int kStaticTriggerMask = kDynamic | kKinematic | kBodyTrigger;
  static constexpr int kBodyTriggerMask = kDynamic | kStatic | kKinematic | kStaticTrigger | kBodyTrigger;

  PhysicsWorld3D(btCollisionConfiguration& configuration, btConstraintSolver& solver, Vec3 gravity);
  ~PhysicsWorld3D();

  btDiscreteDynamicsWorld& World() { return *_world; }
  /// Reads false once the world is gone; handles keep a copy.
  const std::shared_ptr<bool>& LifeToken() const { return _life; }
  Vec3 Gravity() const { return _gravity; }
  void SetGravity(Vec3 gravity);

  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  /// A collider that is a collision object of its own (static, or a trigger riding on a body).
  void AddColliderObject(Collider& collider, int group, int mask);
  /// After a body's pose was set from outside: drops the contacts and broadphase pairs of where it was.
  void Teleported(btRigidBody& body);
  void RemoveColliderObject(Collider& collider);
  /// A static collider that appeared or moved: awake for the next step, so it finds what touches it
  /// (sleeping bodies included), then asleep again, as Bullet's own static bodies are.
  void StaticPlaced(btCollisionObject& object);

  /// A contact pair that started or ended in the last step. Its colliders are the pair's
  /// (ContactCollider): they read empty once destroyed.
  using ContactEvent = ContactPairs::Event;
  /// Syncs moved transforms in, steps once, writes poses back. `events` gets the pairs that started
  /// (manifold order), then those that ended (start order). With `times`, adds where the time went.
  void Step(float step, std::vector<ContactEvent>& events, PhysicsStepTimes* times = nullptr);
  /// One collider of an event's pair (`first`: the one the normal points to), or nullptr once it is
  /// destroyed. Valid for the events of a step while they are delivered (DeliveryScope).
  Collider* ContactCollider(const ContactEvent& e, bool first) const { return _contacts.ContactCollider(e, first); }
  /// Held while a step's events are delivered: pairs that end meanwhile (a callback may step this
  /// world again) keep their colliders until every delivery is over.
  class DeliveryScope {
   public:
    explicit DeliveryScope(PhysicsWorld3D& world) : _world(world) { _world._contacts.BeginDelivery(); }
    ~DeliveryScope() { _world._contacts.EndDelivery(); }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

   private:
    PhysicsWorld3D& _world;
  };

  /// Steps taken since the world was made.
  long StepCount() const { return _stepCount; }

  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask, bool hitTriggers);
  std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, LayerMask mask, bool hitTriggers, bool firstOnly);
  /// Whether any accepted collider overlaps the sphere; answers from `memo` when the same sphere found
  /// a collider that is still accepted and nothing in the world has changed since.
  bool CheckSphere(Vec3 centre, float radius, LayerMask mask, bool hitTriggers, SphereCheckMemo& memo);

  /// Grows whenever a collider of this world may have moved, appeared, gone or changed shape.
  std::uint64_t ContentsVersion() const { return _contentsVersion; }
  /// `layers`: the layer bits of the colliders that changed (all when not known).
  void ContentsChanged(int layers = -1) {
    ++_contentsVersion;
    if (layers & _watchedLayers) FireColliderWatches(layers);
  }
  /// Fires `ticket` (a resting component's) when a collider on one of `layers` may have appeared,
  /// gone, moved or changed shape.
  void WakeOnColliderChange(LayerMask layers, const RestTicket& ticket);
  /// `body` is awake (its Activate): it joins the bodies the next step syncs and writes back.
  void NoteAwake(Rigidbody& body);
  /// `body` sleeps and its transform was written: the next step syncs it.
  void NoteMoved(Rigidbody& body);

  /// The collider a collision object (and compound child index) stands for.
  static Collider* Resolve(const btCollisionObject* object, int childIndex);
  /// The world a collider is in now, or nullptr.
  static PhysicsWorld3D* WorldOf(const Collider& collider);

 private:
  struct SphereProbe;
  /// Returns whether a dynamic body is awake (so the step may move it).
  bool SyncFromTransforms();
  /// After the step: the awake list from Bullet's, and the bodies the step woke, whose tickets fire.
  void UpdateAwake(std::vector<Rigidbody*>& woken);
  /// Returns whether a dynamic body is awake after the step.
  bool WriteBack();
  /// The layer bits of the awake bodies (what a step may move).
  int AwakeLayerBits() const;
  void FireColliderWatches(int layers);
  void DropAwake(Rigidbody& body);
  /// Gives `collider` this world's next number unless this world numbered it already.
  void Number(Collider& collider);

  std::unique_ptr<ContactDispatcher> _dispatcher;
  std::unique_ptr<PartnerPairCache> _pairCache;  // before the broadphase, which uses it to the end
  std::unique_ptr<btBroadphaseInterface> _broadphase;
  std::unique_ptr<IndexedDynamicsWorld> _world;
  Vec3 _gravity;
  long _stepCount = 0;
  std::uint64_t _contentsVersion = 0;
  SlotList<Rigidbody> _bodies;
  // The bodies awake after the last step or woken since, kinematic ones included (Rigidbody::_awakeSlot).
  std::vector<Rigidbody*> _awake;
  std::uint64_t _awakeChecks = 0;
  std::vector<Rigidbody*> _awakeNext;  // UpdateAwake's scratch, kept for its capacity
  std::vector<Rigidbody*> _moved;  // sleeping bodies whose transform was written (Rigidbody::_moved)
  struct ColliderWatch {
    int layers;
    RestTicket ticket;
  };
  std::vector<ColliderWatch> _colliderWatches;
  int _watchedLayers = 0;  // the union of the watches' layers
  SlotList<Collider> _colliders;
  std::vector<const Transform*> _colliderTransforms;  // beside _colliders: the transform each one follows
  std::vector<btCollisionObject*> _placedStatics;  // static colliders awake for the next step (StaticPlaced)
  int _riders = 0;  // colliders here that ride on a body (kinematic objects): without any, WriteBack skips them
  ContactPairs _contacts;
  // Collider numbers start over in every world, so the same scene stepped in a fresh world pairs its
  // contacts in the same order whatever ran before it.
  std::uint32_t _nextColliderNumber = 1;
  std::shared_ptr<bool> _life = std::make_shared<bool>(true);
};

}  // namespace engine
