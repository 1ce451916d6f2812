// What a frame of input costs per held pointer, with few and with many pointers held and moving.
// Both sizes run alternately in one process; the counter `perPointerRatio` is the cost per pointer
// with 10,000 held over that with 1,000 held: near 1 when a frame is linear in the pointers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::InputEvent;

struct HeldPointers {
  explicit HeldPointers(int count) {
    std::vector<InputEvent> press;
    for (int id = 0; id < count; ++id) {
      InputEvent e;
      e.kind = InputEvent::Kind::Press;
      e.pointerId = id;
      e.position = {float(id % 1080), float(id % 1920)};
      press.push_back(e);
      e.kind = InputEvent::Kind::Move;
      moves.push_back(e);
    }
    input.BeginFrame(press);
  }
  // One frame in which every pointer moves a pixel; returns its duration in seconds.
  double Frame() {
    for (InputEvent& e : moves) e.position.x += 1;
    const auto start = std::chrono::steady_clock::now();
    input.BeginFrame(moves);
    benchmark::DoNotOptimize(input.Pointers().data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Input input;
  std::vector<InputEvent> moves;
};

void BM_InputFramePerHeldPointer(benchmark::State& state) {
  HeldPointers few(1000), many(10000);
  double fewSeconds = 0, manySeconds = 0;
  for (auto _ : state) {
    fewSeconds += few.Frame();
    manySeconds += many.Frame();
  }
  state.counters["perPointerRatio"] = (manySeconds / 10000) / (fewSeconds / 1000);
}
BENCHMARK(BM_InputFramePerHeldPointer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
