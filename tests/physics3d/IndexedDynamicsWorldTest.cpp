// The dynamics world that keeps each moving body's place: adding and removing bodies must leave its
// list of moving bodies in exactly the order the plain world leaves it, since that order steers the
// solver.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/physics3d/bullet/IndexedDynamicsWorld.h"

using namespace engine;

namespace {

struct Worlds {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcherA{&config}, dispatcherB{&config};
  btDbvtBroadphase broadphaseA, broadphaseB;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld plain{&dispatcherA, &broadphaseA, &solver, &config};
  IndexedDynamicsWorld indexed{&dispatcherB, &broadphaseB, &solver, &config};
};

std::vector<int> Order(btDiscreteDynamicsWorld& world) {
  std::vector<int> out;
  const auto& bodies = world.getNonStaticRigidBodies();
  for (int i = 0; i < bodies.size(); ++i) out.push_back(bodies[i]->getUserIndex());
  return out;
}

}  // namespace

TEST(IndexedDynamicsWorldTest, AddingAndRemovingKeepsThePlainWorldsOrder) {
  Worlds w;
  btSphereShape shape(0.5f);
  // Two copies of each body, one per world; body 3 is static and never in the moving list.
  std::vector<std::unique_ptr<btRigidBody>> a, b;
  for (int i = 0; i < 8; ++i) {
    const float mass = i == 3 ? 0.0f : 1.0f;
    for (auto* list : {&a, &b}) {
      list->push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, &shape)));
      list->back()->setUserIndex(i);
    }
    if (i % 2) {
      w.plain.addRigidBody(a[i].get());
      w.indexed.addRigidBody(b[i].get());
    } else {
      w.plain.addRigidBody(a[i].get(), 1, -1);
      w.indexed.addRigidBody(b[i].get(), 1, -1);
    }
  }
  ASSERT_EQ(Order(w.indexed), Order(w.plain));
  // The first, a middle one, the static one, the last, then one re-added (as a teleport does).
  for (int i : {0, 4, 3, 7, 5}) {
    w.plain.removeRigidBody(a[i].get());
    w.indexed.removeRigidBody(b[i].get());
    EXPECT_EQ(Order(w.indexed), Order(w.plain)) << "after removing body " << i;
  }
  w.plain.addRigidBody(a[4].get());
  w.indexed.addRigidBody(b[4].get());
  w.plain.removeCollisionObject(a[1].get());
  w.indexed.removeCollisionObject(b[1].get());
  EXPECT_EQ(Order(w.indexed), Order(w.plain));
  for (int i : {2, 4, 6}) {
    w.plain.removeRigidBody(a[i].get());
    w.indexed.removeRigidBody(b[i].get());
  }
  EXPECT_EQ(Order(w.indexed), Order(w.plain));
  EXPECT_EQ(w.indexed.getNumCollisionObjects(), 0);
}

TEST(IndexedDynamicsWorldTest, AStaticBodyIsNotTakenForTheMovingBodyAtTheNumberItCarries) {
  Worlds w;
  btSphereShape shape(0.5f);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < 3; ++i) {
    const float mass = i == 2 ? 0.0f : 1.0f;
    bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, &shape)));
    bodies.back()->setUserIndex(i);
  }
  // The static body is never in the list of moving bodies, whatever number it carries.
  bodies[2]->setUserIndex2(0);
  for (auto& b : bodies) w.indexed.addRigidBody(b.get());
  w.indexed.removeRigidBody(bodies[2].get());
  EXPECT_EQ(Order(w.indexed), (std::vector<int>{0, 1}));
  w.indexed.removeRigidBody(bodies[0].get());
  w.indexed.removeRigidBody(bodies[1].get());
  EXPECT_EQ(w.indexed.getNumCollisionObjects(), 0);
}
