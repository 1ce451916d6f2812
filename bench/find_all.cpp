// FindAll<Camera> over a scene of N objects holding 10 cameras: the engine's per-class index against a
// walk of every object tree (what FindAll did before the index). Each iteration times one call of
// each, one after the other, so both sides see the same machine state. After the table the program
// prints the index-to-walk ratio for the 10,000-object scene and the index cost there against a
// scene of 10 objects (all cameras): the index should cost what it finds, not what the scene holds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/EngineModules.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"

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

}  // namespace

BENCHMARK(BM_FindAllCameras)->Arg(10)->Arg(10000);

namespace {

// Prints the usual table, then the ratios (medians when run with --benchmark_repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const int objects = std::stoi(r.run_name.args);
      _index[objects] = r.counters.at("index_ns");
      _walk[objects] = r.counters.at("walk_ns");
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (_index.count(10000) && _walk[10000] > 0)
      std::printf("ratio findall-index-vs-walk: %.4f\n", _index[10000] / _walk[10000]);
    if (_index.count(10000) && _index.count(10) && _index[10] > 0)
      std::printf("ratio findall-index-10000-vs-10-objects: %.2f\n", _index[10000] / _index[10]);
  }

 private:
  std::map<int, double> _index, _walk;  // by object count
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
