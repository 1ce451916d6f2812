// The sphere overlap worked out from a shape's geometry must answer as Bullet's narrowphase does: for
// boxes (with and without a margin), spheres and capsules along each axis, turned and moved, at probe
// spheres all around them. Answers may differ only within the narrowphase's tolerance, so each answer
// is held between the narrowphase's with a slightly smaller and a slightly larger probe.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/physics3d/SphereOverlap.h"

using namespace engine;

namespace {

class Narrowphase {
 public:
  Narrowphase() : _dispatcher(&_config), _world(&_dispatcher, &_broadphase, &_config) {}

  // Whether Bullet finds the sphere overlapping or touching the object.
  bool Overlaps(btCollisionObject& object, Vec3 centre, float radius) {
    btSphereShape shape(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(centre.x, centre.y, centre.z)));
    struct Callback : btCollisionWorld::ContactResultCallback {
      bool found = false;
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0) found = true;
        return 0;
      }
    } callback;
    _world.contactPairTest(&probe, &object, callback);
    return callback.found;
  }

 private:
  btDefaultCollisionConfiguration _config;
  btCollisionDispatcher _dispatcher;
  btDbvtBroadphase _broadphase;
  btCollisionWorld _world;
};

struct ShapeCase {
  std::string what;
  std::function<std::unique_ptr<btCollisionShape>()> make;
};

}  // namespace

TEST(SphereOverlapTest, AnswersAsTheNarrowphaseAroundEveryCommonShape) {
  const ShapeCase cases[] = {
      {"box without margin",
       [] {
         auto box = std::make_unique<btBoxShape>(btVector3(1.5f, 0.25f, 0.75f));
         box->setMargin(0);
         return box;
       }},
      {"box with its default margin", [] { return std::make_unique<btBoxShape>(btVector3(1.5f, 0.25f, 0.75f)); }},
      {"sphere", [] { return std::make_unique<btSphereShape>(0.8f); }},
      {"capsule along x", [] { return std::make_unique<btCapsuleShapeX>(0.4f, 1.2f); }},
      {"capsule along y", [] { return std::make_unique<btCapsuleShape>(0.4f, 1.2f); }},
      {"capsule along z", [] { return std::make_unique<btCapsuleShapeZ>(0.4f, 1.2f); }},
  };
  const btTransform pose(btQuaternion(btVector3(1, 2, 0.5f).normalized(), 0.7f), btVector3(3, -1, 2));
  constexpr float kTolerance = 2e-3f;
  Narrowphase narrowphase;
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<btCollisionShape> shape = c.make();
    btCollisionObject object;
    object.setCollisionShape(shape.get());
    object.setWorldTransform(pose);
    int overlaps = 0, clear = 0;
    // Probes of growing radius at points of a grid around the shape: each point's answers change from
    // clear to overlapping at the radius where the probe first touches the shape.
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 8; ++k) {
          const btVector3 local(-2.5f + 5 * float(i) / 7, -2.5f + 5 * float(j) / 7, -2.5f + 5 * float(k) / 7);
          const btVector3 world = pose * local;
          const Vec3 centre(world.x(), world.y(), world.z());
          for (float radius = 0.01f; radius < 0.65f; radius += 0.03f) {
            const std::optional<bool> exact = SphereOverlapsShape(object, centre, radius);
            ASSERT_TRUE(exact.has_value());
            const std::string at = "probe of radius " + std::to_string(radius) + " at " + std::to_string(local.x()) +
                                   ", " + std::to_string(local.y()) + ", " + std::to_string(local.z());
            if (narrowphase.Overlaps(object, centre, radius - kTolerance)) {
              EXPECT_TRUE(*exact) << at;
            }
            if (*exact) {
              EXPECT_TRUE(narrowphase.Overlaps(object, centre, radius + kTolerance)) << at;
            }
            ++(*exact ? overlaps : clear);
          }
        }
    EXPECT_GT(overlaps, 50);
    EXPECT_GT(clear, 50);
  }
}

TEST(SphereOverlapTest, LeavesOtherShapesToTheNarrowphase) {
  btConvexHullShape hull;
  hull.addPoint(btVector3(0, 0, 0));
  hull.addPoint(btVector3(1, 0, 0));
  hull.addPoint(btVector3(0, 1, 0));
  hull.addPoint(btVector3(0, 0, 1));
  btCollisionObject object;
  object.setCollisionShape(&hull);
  EXPECT_FALSE(SphereOverlapsShape(object, Vec3(0.2f), 0.1f).has_value());
}
