#pragma once
// What each of a Bullet collision object's three user indices holds here. Each index has one owner,
// which alone writes it:
//   index 1  what the user pointer is: kBodyTag (a Rigidbody) or kColliderTag (a Collider)   the physics world
//   index 2  a moving body's place in its world's list of moving bodies, -1 for none          IndexedDynamicsWorld
//   index 3  the proxy's record of partners in the broadphase pair cache, -1 for none         PartnerPairCache
#include <btBulletCollisionCommon.h>

namespace engine::user_index {

inline constexpr int kBodyTag = 1, kColliderTag = 2;

inline int Kind(const btCollisionObject& o) { return o.getUserIndex(); }
inline void SetKind(btCollisionObject& o, int kind) { o.setUserIndex(kind); }

inline int MovingPlace(const btCollisionObject& o) { return o.getUserIndex2(); }
inline void SetMovingPlace(btCollisionObject& o, int place) { o.setUserIndex2(place); }

inline int PartnerRecord(const btCollisionObject& o) { return o.getUserIndex3(); }
inline void SetPartnerRecord(btCollisionObject& o, int record) { o.setUserIndex3(record); }

}  // namespace engine::user_index
