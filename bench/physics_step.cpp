// One fixed physics step with N rolling spheres on a ground box: the engine's 3D physics (sync,
// step, write-back to transforms, contact pairs) against a bare Bullet world holding the same bodies.
// Each iteration times both sides one after the other, so drift of the machine hits both alike; the
// spheres roll in circles and stay on the ground. After the table the program prints, for each N,
// `ratio engine-vs-bare N spheres: engine time / bare time` (medians with --benchmark_repetitions).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <memory>
#include <vector>

#include "BareBulletWorld.h"
#include "engine/EngineModules.h"
#include "engine/physics3d/BoxCollider.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SphereCollider.h"
#include "engine/runtime/Engine.h"

#include "RatioReporter.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

float GroundSide(int n) { return std::ceil(std::sqrt(float(n))) * 1.5f + 20; }

// Sphere i sits on the ground on a grid.
void Place(int i, int n, float& x, float& z) {
  int side = int(std::ceil(std::sqrt(float(n))));
  x = float(i % side) * 1.5f - side * 0.75f;
  z = float(i / side) * 1.5f - side * 0.75f;
}


// The bare side: a ground box and the spheres, made as the engine makes this benchmark's bodies.
std::unique_ptr<bench::BareBulletWorld> BareSpheres(int n) {
  auto world = std::make_unique<bench::BareBulletWorld>();
  world->AddBox({Vec3(GroundSide(n) * 2, 0.5f, GroundSide(n) * 2), Vec3(0, -0.5f, 0)});
  for (int i = 0; i < n; ++i) {
    float x, z;
    Place(i, n, x, z);
    world->AddSphere({0.5f, 0.6f, 0, 0.05f, true, false}, Vec3(x, 0.5f, z));
  }
  return world;
}

// Both sides give every sphere this velocity before each step: it turns at 1 rad/s, so the spheres
// roll in circles of 3 m and stay on the ground however long the run, and none of them sleeps.
Vec3 RollingVelocity(long step) {
  const double t = double(step) * kStep;
  return Vec3(float(3 * std::cos(t)), 0, float(3 * std::sin(t)));
}

// Each iteration times one engine step and one bare step, one after the other.
void BM_PhysicsStep(benchmark::State& state) {
  const int n = int(state.range(0));
  const auto bareWorld = BareSpheres(n);
  bench::BareBulletWorld& bare = *bareWorld;
  auto engine = CreateEngine();
  GameObject& ground = engine->CreateObject("ground");
  ground.GetTransform().SetPosition(Vec3(0, -0.5f, 0));
  const float side = GroundSide(n);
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
    bodies.push_back(&rb);
  }
  Physics3D& physics = GetPhysics3D(*engine);
  long step = 0;
  auto roll = [&] {
    const Vec3 v = RollingVelocity(step++);
    for (Rigidbody* rb : bodies) rb->SetVelocity(v);
    bare.SetVelocity(v);
  };
  for (int i = 0; i < 10; ++i) {
    roll();
    physics.OnFixedStep(kStep);
    bare.Step(kStep);
  }
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    roll();
    auto t0 = Clock::now();
    physics.OnFixedStep(kStep);
    auto t1 = Clock::now();
    bare.Step(kStep);
    auto t2 = Clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double iterations = double(state.iterations());
  state.counters["engine_us"] = engineSeconds / iterations * 1e6;
  state.counters["bare_us"] = bareSeconds / iterations * 1e6;
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
  using bench::RatioReporter;
  return bench::RunWithRatios(argc, argv, [](const RatioReporter::Run& r, std::vector<RatioReporter::Ratio>& out) {
    RatioReporter::Add(out, r, "engine-vs-bare " + r.run_name.args + " spheres", "engine_us", "bare_us");
  });
}
