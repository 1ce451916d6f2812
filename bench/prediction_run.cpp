// One prediction run of 40 steps, as a shooter asks for 30 times a second while the button is held:
// one template recording (a launched ball) over 200 marked static boxes, against a bare Bullet world
// holding the same boxes and ball, reset and stepped 40 times with a sample after each step.
// Both sides run alternately in every iteration of one benchmark, so the machine's drift falls on
// both; after the table the program prints `ratio predict-vs-bare: <value>` and the cost of one run.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "BareBulletWorld.h"
#include "engine/EngineModules.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "physics_prediction/PredictionComponents.h"
#include "physics_prediction/PredictionObject.h"
#include "physics_prediction/PredictionRecord.h"
#include "physics_prediction/PredictionSystem.h"

namespace {

using engine::Vec3;
using Clock = std::chrono::steady_clock;

constexpr int kBoxes = 200;
constexpr int kSteps = 40;
constexpr float kStep = 0.02f;
const Vec3 kBoxSize(1.8f, 1, 1.8f);
const Vec3 kLaunchPoint(-18, 1.5f, 0);
const Vec3 kLaunchVelocity(12, 1, 1);

// Box i of a 20 x 10 grid of tiles, 2 units apart, tops at y = 0.
Vec3 BoxPosition(int i) { return Vec3(float(i % 20) * 2 - 19, -0.5f, float(i / 20) * 2 - 9); }

// The library's side: an engine whose scene holds the marked boxes and one template recording.
class PredictionSide {
 public:
  PredictionSide() {
    prediction::InstallPrediction(*_engine);
    _engine->Start();
    _engine->GetScenes().ActiveScene();
    for (int i = 0; i < kBoxes; ++i) {
      engine::GameObject& box = _engine->CreateObject("box");
      box.SetActive(false);
      box.GetTransform().SetPosition(BoxPosition(i));
      box.AddComponent<engine::BoxCollider>().SetSize(kBoxSize);
      box.AddComponent<prediction::PredictionObject>();
      box.SetActive(true);
    }
    engine::GameObject& shot = _engine->CreateTemplate("shot");
    shot.GetTransform().SetPosition(kLaunchPoint);
    shot.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    shot.AddComponent<engine::Rigidbody>();
    _timeline = prediction::PredictionSystem::Record::Templates::Add(
        shot, [](engine::GameObject& o) { o.GetComponent<engine::Rigidbody>()->SetVelocity(kLaunchVelocity); });
  }
  void Run() { prediction::PredictionSystem::Simulate(kSteps); }
  Vec3 LastSample() const { return (*_timeline)[kSteps - 1].Position(); }

 private:
  std::unique_ptr<engine::Engine> _engine = engine::CreateEngine();
  prediction::PredictionTimelineRef _timeline;
};

// The baseline: the same content in a Bullet world of its own.
class BareSide {
 public:
  BareSide() {
    for (int i = 0; i < kBoxes; ++i) _world.AddBox({kBoxSize / 2.0f, BoxPosition(i)});
    _ball = &_world.AddSphere({}, kLaunchPoint, Vec3(0), false);
    _samples.reserve(kSteps);
  }
  void Run() {
    // As a template recording: put the ball at the launch point, at rest, into the world, launch it,
    // step and sample, take it out again.
    _ball->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(kLaunchPoint.x, kLaunchPoint.y, kLaunchPoint.z)));
    _ball->setAngularVelocity(btVector3(0, 0, 0));
    _ball->setLinearVelocity(btVector3(kLaunchVelocity.x, kLaunchVelocity.y, kLaunchVelocity.z));
    _world.AddToWorld(*_ball);
    _ball->activate(true);
    _samples.clear();
    for (int i = 0; i < kSteps; ++i) {
      _world.Step(kStep);
      const btVector3& p = _ball->getWorldTransform().getOrigin();
      _samples.emplace_back(p.x(), p.y(), p.z());
    }
    _world.RemoveFromWorld(*_ball);
  }
  Vec3 LastSample() const { return _samples.back(); }

 private:
  bench::BareBulletWorld _world;
  btRigidBody* _ball;
  std::vector<Vec3> _samples;
};

double gRatio = 0, gPredictMs = 0, gBareMs = 0;

void BM_PredictionRunAgainstBareWorld(benchmark::State& state) {
  PredictionSide predict;
  BareSide bare;
  for (int i = 0; i < 5; ++i) {
    predict.Run();
    bare.Run();
  }
  double predictSeconds = 0, bareSeconds = 0;
  bool predictFirst = true;
  auto timed = [](auto& side) {
    const auto start = Clock::now();
    side.Run();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  for (auto _ : state) {
    // Alternate which side goes first, so neither always runs on the other's warm caches.
    if (predictFirst) {
      predictSeconds += timed(predict);
      bareSeconds += timed(bare);
    } else {
      bareSeconds += timed(bare);
      predictSeconds += timed(predict);
    }
    predictFirst = !predictFirst;
  }
  benchmark::DoNotOptimize(predict.LastSample());
  benchmark::DoNotOptimize(bare.LastSample());
  const double n = double(state.iterations());
  gPredictMs = predictSeconds / n * 1e3;
  gBareMs = bareSeconds / n * 1e3;
  gRatio = bareSeconds > 0 ? predictSeconds / bareSeconds : 0;
  state.counters["predict_ms"] = gPredictMs;
  state.counters["bare_ms"] = gBareMs;
  state.counters["ratio"] = gRatio;
}

}  // namespace

BENCHMARK(BM_PredictionRunAgainstBareWorld)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("ratio predict-vs-bare: %.3f\n", gRatio);
  std::printf("one prediction run: %.3f ms (bare world: %.3f ms); 30 runs a second allow 33 ms each\n", gPredictMs, gBareMs);
  return 0;
}
