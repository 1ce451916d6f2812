// FindAll<Camera> over a scene of N objects holding 10 cameras.
// BM_FindAllCameras: the engine's per-class index against a walk of every object tree (what FindAll
// did before the index); each iteration times one call of each, one after the other, so both sides
// see the same machine state.
// BM_FindAllSmallAndLarge: the index alone, alternating between a scene of 10 objects (all cameras)
// and one of 10,000: it should cost what it finds, not what the scene holds.
// After the table the program prints both ratios (medians when run with --benchmark_repetitions).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"

#include "RatioReporter.h"

using namespace engine;

namespace {

constexpr int kCameras = 10;

// N objects as roots of 10 objects each (a root and 9 children), with kCameras cameras spread evenly.
void BuildScene(Engine& engine, int objects) {
  const int stride = objects / kCameras;
  int made = 0;
  while (made < objects) {
    GameObject& root = engine.CreateObject("root");
    if (made % stride == 0) root.AddComponent<Camera>();
    ++made;
    for (int i = 0; i < 9 && made < objects; ++i, ++made) {
      GameObject& child = engine.CreateObject("child", root.GetTransform());
      if (made % stride == 0) child.AddComponent<Camera>();
    }
  }
}

std::vector<Camera*> WalkEveryTree(const Engine& engine) {
  std::vector<Camera*> out;
  for (GameObject* root : engine.AllRoots())
    for (Camera* c : root->GetComponentsInChildren<Camera>()) out.push_back(c);
  return out;
}

void BM_FindAllCameras(benchmark::State& state) {
  const int objects = int(state.range(0));
  auto engine = CreateEngine();
  BuildScene(*engine, objects);
  if (engine->FindAll<Camera>() != WalkEveryTree(*engine)) {
    state.SkipWithError("the index and the walk disagree");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double indexSeconds = 0, walkSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto found = engine->FindAll<Camera>();
    benchmark::DoNotOptimize(found.data());
    auto t1 = Clock::now();
    auto walked = WalkEveryTree(*engine);
    benchmark::DoNotOptimize(walked.data());
    auto t2 = Clock::now();
    indexSeconds += std::chrono::duration<double>(t1 - t0).count();
    walkSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = double(state.iterations());
  state.counters["index_ns"] = indexSeconds / n * 1e9;
  state.counters["walk_ns"] = walkSeconds / n * 1e9;
}

void BM_FindAllSmallAndLarge(benchmark::State& state) {
  auto small = CreateEngine();
  BuildScene(*small, 10);
  auto large = CreateEngine();
  BuildScene(*large, 10000);
  using Clock = std::chrono::steady_clock;
  double smallSeconds = 0, largeSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto a = small->FindAll<Camera>();
    benchmark::DoNotOptimize(a.data());
    auto t1 = Clock::now();
    auto b = large->FindAll<Camera>();
    benchmark::DoNotOptimize(b.data());
    auto t2 = Clock::now();
    smallSeconds += std::chrono::duration<double>(t1 - t0).count();
    largeSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double n = double(state.iterations());
  state.counters["small_ns"] = smallSeconds / n * 1e9;
  state.counters["large_ns"] = largeSeconds / n * 1e9;
}

}  // namespace

BENCHMARK(BM_FindAllCameras)->Arg(10000);
BENCHMARK(BM_FindAllSmallAndLarge);

int main(int argc, char** argv) {
  using bench::RatioReporter;
  return bench::RunWithRatios(argc, argv, [](const RatioReporter::Run& r, std::vector<RatioReporter::Ratio>& out) {
    RatioReporter::Add(out, r, "findall-index-vs-walk", "index_ns", "walk_ns", 4);
    RatioReporter::Add(out, r, "findall-index-10000-vs-10-objects", "large_ns", "small_ns");
  });
}
