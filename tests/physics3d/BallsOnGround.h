/*
 * Gives each test an engine to fill with colliders, then runs it frame by frame until a chosen
 * body rests; only what Ball makes gets a Rigidbody.
 */
#pragma once
// A physics scene built in code: boxes, balls, and stepping until a ball sleeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/EngineModules.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/runtime/Engine.h"

namespace physicstest {

using namespace engine;

inline constexpr float kStep = 0.02f;

class BallsOnGround : public ::testing::Test {
 public:
  // The size goes to the collider, not to the transform's scale.
  GameObject& Box(const std::string& name, Vec3 at, Vec3 size, int layer = 0) {
    GameObject& g = engine->CreateObject(name);
    g.SetLayer(layer);
    g.GetTransform().SetPosition(at);
    g.AddComponent<BoxCollider>().SetSize(size);
    return g;
  }
  Rigidbody& Ball(const std::string& name, Vec3 at, int layer = 0) {
    GameObject& b = engine->CreateObject(name);
    b.SetLayer(layer);
    b.GetTransform().SetPosition(at);
    b.AddComponent<SphereCollider>();
    return b.AddComponent<Rigidbody>();
  }
  // Gives up after 600 frames, 600 * 0.02 = 12 s. ASSERT_TRUE returns only from this helper, so
  // after a failure the calling test still runs on.
  void RunUntilAsleep(Rigidbody& rb) {
    for (int i = 0; i < 600 && !rb.IsSleeping(); ++i) engine->RunFrames(1, kStep);
    ASSERT_TRUE(rb.IsSleeping());
  }

  std::unique_ptr<Engine> engine = CreateEngine();
};

}  // namespace physicstest
