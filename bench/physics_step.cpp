// One fixed physics step with N rolling spheres on a ground box: the engine's 3D physics (sync,
// step, write-back to transforms, contact pairs) against a bare Bullet world holding the same bodies.
// After the table the program prints, for each N, engine time / bare time: the overhead of the engine
// layer, measured in the same run (medians when run with --benchmark_repetitions).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <map>
#include <memory>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

// Sphere i sits on the ground on a grid and rolls along +X.
void Place(int i, int n, float& x, float& z) {
  int side = int(std::ceil(std::sqrt(float(n))));
  x = float(i % side) * 1.5f - side * 0.75f;
  z = float(i / side) * 1.5f - side * 0.75f;
}


void BM_BareBullet(benchmark::State& state) {
  const int n = int(state.range(0));
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  world.setForceUpdateAllAabbs(false);
  float side = std::ceil(std::sqrt(float(n))) * 1.5f + 20;
  btBoxShape groundShape(btVector3(side * 2, 0.5f, side * 2));
  groundShape.setMargin(0);
  btCollisionObject ground;
  ground.setCollisionShape(&groundShape);
  ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  world.addCollisionObject(&ground, 2, 1 | 4 | 128);
  btSphereShape sphere(0.5f);
  btVector3 inertia;
  sphere.calculateLocalInertia(1, inertia);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < n; ++i) {
    float x, z;
    Place(i, n, x, z);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphere, inertia);
    info.m_friction = 0.6f;
    auto b = std::make_unique<btRigidBody>(info);
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(x, 0.5f, z)));
    b->setCcdMotionThreshold(0.25f);
    b->setCcdSweptSphereRadius(0.4f);
    b->setLinearVelocity(btVector3(3, 0, 0));
    b->setDamping(0, 0.05f);
    b->forceActivationState(DISABLE_DEACTIVATION);  // keep rolling for the whole run
    world.addRigidBody(b.get(), 1, -1);
    bodies.push_back(std::move(b));
  }
  for (int i = 0; i < 10; ++i) world.stepSimulation(kStep, 0, kStep);
  for (auto _ : state) world.stepSimulation(kStep, 0, kStep);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_EngineFixedStep(benchmark::State& state) {
  const int n = int(state.range(0));
  auto engine = CreateEngine();
  GameObject& ground = engine->CreateObject("ground");
  ground.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
  float side = std::ceil(std::sqrt(float(n))) * 1.5f + 20;
  ground.AddComponent<BoxCollider>().SetSize(Vec3(side * 4, 1, side * 4));
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < n; ++i) {
    float x, z;
    Place(i, n, x, z);
    GameObject& o = engine->CreateObject("ball");
    o.GetTransform().SetPosition(Vec3(x, 0.5f, z));
    o.AddComponent<SphereCollider>();
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetDrag(0);
    rb.SetVelocity(Vec3(3, 0, 0));
    bodies.push_back(&rb);
  }
  Physics3D& physics = GetPhysics3D(*engine);
  auto keepAwake = [&] {
    for (Rigidbody* rb : bodies) rb->WakeUp();
  };
  for (int i = 0; i < 10; ++i) physics.OnFixedStep(kStep);
  for (auto _ : state) {
    physics.OnFixedStep(kStep);
    state.PauseTiming();
    keepAwake();  // the bare world's bodies never sleep either
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_BareBullet)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFixedStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
namespace {

// Prints the usual table, then the engine-to-bare ratio for each sphere count.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      bool aggregate = r.run_type == Run::RT_Aggregate;
      if (aggregate && r.aggregate_name != "median") continue;
      std::string name = r.run_name.function_name;
      std::string n = r.run_name.args;
      _times[n][name] = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (auto& [n, byName] : _times) {
      auto bare = byName.find("BM_BareBullet"), ours = byName.find("BM_EngineFixedStep");
      if (bare != byName.end() && ours != byName.end() && bare->second > 0)
        std::printf("ratio engine/bare, %s spheres: %.2f\n", n.c_str(), ours->second / bare->second);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> _times;  // by sphere count, then benchmark
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
