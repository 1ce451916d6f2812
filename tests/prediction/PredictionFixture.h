#pragma once
// A real engine with the prediction library installed and started, and small builders for marked
// objects. The library's registries are process-wide: each test's engine unloads its scenes when it
// goes, which clears them, and tests that widen the stripping rules put them back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineModules.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "physics_prediction/PredictionClone.h"
#include "physics_prediction/PredictionComponents.h"
#include "physics_prediction/PredictionObject.h"
#include "physics_prediction/PredictionObjects.h"
#include "physics_prediction/PredictionRecord.h"
#include "physics_prediction/PredictionScenes.h"

namespace prediction_test {

using engine::GameObject;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using prediction::PredictionObject;
using prediction::PredictionPhysicsMode;
using prediction::PredictionSystem;

using Scenes = PredictionSystem::Scenes;
using Objects = PredictionSystem::Objects;
using Clone = PredictionSystem::Clone;
using RecordObjects = PredictionSystem::Record::Objects;
using Templates = PredictionSystem::Record::Templates;

class PredictionFixture : public ::testing::Test {
 protected:
  PredictionFixture() {
    prediction::InstallPrediction(*engine);
    engine->Start();
    engine->GetScenes().ActiveScene();
  }
  ~PredictionFixture() override {
    Clone::EvaluateComponentPersistence = nullptr;
  }

  /// An inactive object at `at`: add its parts, then Mark it.
  GameObject& Inactive(const char* name, Vec3 at = Vec3(0)) {
    GameObject& o = engine->CreateObject(name);
    o.SetActive(false);
    o.GetTransform().SetPosition(at);
    return o;
  }
  /// Marks `o` for prediction of `mode` and activates it, which makes its clone.
  PredictionObject& Mark(GameObject& o, PredictionPhysicsMode mode = PredictionPhysicsMode::Physics3D) {
    PredictionObject& p = o.AddComponent<PredictionObject>();
    p.mode = mode;
    o.SetActive(true);
    return p;
  }
  /// A dynamic sphere, marked for 3D prediction.
  PredictionObject& MarkedBall(Vec3 at, const char* name = "ball") {
    GameObject& o = Inactive(name, at);
    o.AddComponent<engine::SphereCollider>();
    o.AddComponent<engine::Rigidbody>();
    return Mark(o);
  }
  /// A static box, marked for 3D prediction.
  PredictionObject& MarkedBox(Vec3 at, Vec3 size, const char* name = "box") {
    GameObject& o = Inactive(name, at);
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    return Mark(o);
  }
  /// A dynamic circle, marked for 2D prediction.
  PredictionObject& MarkedCircle(Vec2 at, const char* name = "circle") {
    GameObject& o = Inactive(name, Vec3(at, 0));
    o.AddComponent<engine::CircleCollider2D>();
    o.AddComponent<engine::Rigidbody2D>();
    return Mark(o, PredictionPhysicsMode::Physics2D);
  }
  void Frame() { engine->Step(0.02f); }

  std::unique_ptr<engine::Engine> engine = engine::CreateEngine();
};

}  // namespace prediction_test
