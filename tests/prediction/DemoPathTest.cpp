// The sample scenes, played headless: the path drawn before a shot is the path the shot then flies.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/data/BuildList.h"
#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "physics_prediction/PredictionComponents.h"
#include "physics_prediction/PredictionSystem.h"
#include "physics_prediction/ProjectileShooter2D.h"
#include "physics_prediction/ProjectileShooter3D.h"

namespace prediction_test {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using prediction::PredictionSystem;

// After every fixed step of the main world (it is added after the physics system), samples the
// position of the object it follows, up to a number of steps.
class FlightRecorder final : public engine::EngineSystem {
 public:
  // Sampling starts with the next fixed step after this call. Earlier samples are not cleared, so
  // a second call would append to them.
  void Follow(GameObject& object, std::size_t steps) {
    _object = &object;
    _steps = steps;
  }
  // Until Follow is called the step limit is 0, so nothing is recorded. A Ref that yields null
  // skips the step instead of ending the run.
  void OnFixedStep(float) override {
    if (GameObject* o = _object.Get(); o && positions.size() < _steps) positions.push_back(o->GetTransform().Position());
  }
  std::vector<Vec3> positions;

 private:
  engine::Ref<GameObject> _object;
  std::size_t _steps = 0;
};

struct Demo {
  const char* scene;
  Vec2 aim;
};

// GoogleTest finds this by argument lookup and prints the scene name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const Demo& demo, std::ostream* out) { *out << demo.scene; }

class DemoPathTest : public ::testing::TestWithParam<Demo> {};

// Looks only at the first shooter found. Null means either no such shooter in the scene or one
// without a timeline yet. The pointer is not owning.
template <class Shooter>
const prediction::PredictionTimeline* TimelineOf(engine::Engine& engine) {
  auto shooters = engine.FindAll<Shooter>();
  return shooters.empty() || !shooters.front()->Timeline() ? nullptr : shooters.front()->Timeline().get();
}

TEST_P(DemoPathTest, TheFiredProjectileFliesTheLastPredictedPath) {
  const Demo demo = GetParam();
  auto engine = engine::CreateEngine();
  prediction::InstallPrediction(*engine);
  FlightRecorder& recorder = engine->AddSystem(std::make_unique<FlightRecorder>());
  engine->GetScenes().SetBuildList(
      {engine::SceneFileEntry(std::string(MOWBALL_SOURCE_DIR) + "/assets/scenes/demos/" + demo.scene)});
  auto input = std::make_unique<engine::ScriptedInput>();
  // The aim is set first, then the button is held from 1.0 to 1.6 s. At 1/60 s a frame that is
  // about 36 frames, which leaves room for the more than 10 runs expected below.
  for (auto [time, kind] : {std::pair{0.1, engine::InputEvent::Kind::Move}, std::pair{1.0, engine::InputEvent::Kind::Press},
                            std::pair{1.6, engine::InputEvent::Kind::Release}}) {
    engine::InputEvent e;
    e.kind = kind;
    e.position = demo.aim;
    input->AddAt(time, e);
  }
  engine->SetInputSource(std::move(input));

  std::vector<Vec3> predicted;
  int runs = 0;
  // The address of predicted is the key under which Remove takes this handler out again. The
  // ASSERT inside leaves only the lambda, not the test.
  PredictionSystem::OnSimulate.Add(&predicted, [&](int) {
    ++runs;
    const prediction::PredictionTimeline* timeline = TimelineOf<prediction::ProjectileShooter3D>(*engine);
    if (!timeline) timeline = TimelineOf<prediction::ProjectileShooter2D>(*engine);
    ASSERT_NE(timeline, nullptr);
    // Each run replaces the path of the one before, so what remains after the shot is the last
    // path predicted.
    predicted.clear();
    for (const auto& c : *timeline) predicted.push_back(c.Position());
  });

  GameObject* container = nullptr;
  // Stops on the frame in which the projectile appears. Stepping further before Follow could let
  // it take fixed steps that go unrecorded, and every sample would then be compared with the wrong
  // point.
  for (int frame = 0; frame < 200 && !container; ++frame) {
    engine->Step(1.0f / 60.0f);
    for (GameObject* root : engine->AllRoots())
      if (root->Name() == "Projectiles Container" && root->GetTransform().ChildCount() > 0) container = root;
  }
  ASSERT_NE(container, nullptr) << "no shot was fired";
  EXPECT_GT(runs, 10) << "predictions ran while the button was held";
  ASSERT_EQ(predicted.size(), 40u);
  recorder.Follow(container->GetTransform().GetChild(0)->GetGameObject(), 40);
  // The limit of 120 frames, 2 s, turns a projectile that vanishes early into a failed size check
  // below instead of an endless loop.
  for (int frame = 0; frame < 120 && recorder.positions.size() < 40; ++frame) engine->Step(1.0f / 60.0f);
  ASSERT_EQ(recorder.positions.size(), 40u);
  for (std::size_t i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(glm::length(recorder.positions[i] - predicted[i]), 1e-3f)
        << "flown (" << recorder.positions[i].x << ", " << recorder.positions[i].y << ", " << recorder.positions[i].z
        << ") predicted (" << predicted[i].x << ", " << predicted[i].y << ", " << predicted[i].z << ")";
  }
  // The shot travelled: the comparison is not between two resting points.
  EXPECT_GT(glm::length(recorder.positions.back() - recorder.positions.front()), 2.0f);
  PredictionSystem::OnSimulate.Remove(&predicted);
}

// The test name is the first ten characters of the scene, "shooter_3d" from "shooter_3d.json",
// because GoogleTest allows no dot in parameter names.
INSTANTIATE_TEST_SUITE_P(Demos, DemoPathTest,
                         ::testing::Values(Demo{"shooter_3d.json", Vec2(540, 1200)}, Demo{"shooter_2d.json", Vec2(900, 800)}),
                         [](const auto& info) { return std::string(info.param.scene).substr(0, 10); });

}  // namespace
}  // namespace prediction_test
