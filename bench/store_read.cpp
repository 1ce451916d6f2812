// What the interface pays each frame to read progress, and what one committed set costs.
#include <benchmark/benchmark.h>

#include "TempFolder.h"
#include "engine/store/KeyValueStore.h"

namespace {

struct TempStore {
  TempStore() {
    store = engine::OpenFileStore((folder.path / "progress.db").string());
    store->SetFloat("playerMoney", 12.5f);
    store->SetInt("incomeUpgradePrice", 2);
  }
  bench::TempFolder folder;  // declared first: removed after the store has closed
  std::unique_ptr<engine::KeyValueStore> store;
};

void BM_FileStoreGetFloat(benchmark::State& state) {
  TempStore t;
  for (auto _ : state) benchmark::DoNotOptimize(t.store->GetFloat("playerMoney", 0));
}
BENCHMARK(BM_FileStoreGetFloat);

// The key is never written, so this measures a lookup that ends in the default.
void BM_FileStoreGetMissingInt(benchmark::State& state) {
  TempStore t;
  for (auto _ : state) benchmark::DoNotOptimize(t.store->GetInt("tutorial", 0));
}
BENCHMARK(BM_FileStoreGetMissingInt);

// The interface's per-frame reads: money and both upgrade levels.
void BM_FileStoreFrameOfInterfaceReads(benchmark::State& state) {
  // The third read below, ballUpgradePrice, finds no entry, so a frame mixes two hits and one
  // miss.
  TempStore t;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.store->GetFloat("playerMoney", 0));
    benchmark::DoNotOptimize(t.store->GetInt("incomeUpgradePrice", 0));
    benchmark::DoNotOptimize(t.store->GetInt("ballUpgradePrice", 0));
  }
}
BENCHMARK(BM_FileStoreFrameOfInterfaceReads);

void BM_FileStoreSetFloat(benchmark::State& state) {
  TempStore t;
  float money = 0;
  // The sum grows with each pass, so the store is handed a changed value rather than the same one
  // again.
  for (auto _ : state) t.store->SetFloat("playerMoney", money += 0.1f);
}
BENCHMARK(BM_FileStoreSetFloat)->Unit(benchmark::kMicrosecond);

// The same read without a file behind it, to compare with BM_FileStoreGetFloat.
void BM_MemoryStoreGetFloat(benchmark::State& state) {
  auto store = engine::OpenMemoryStore();
  store->SetFloat("playerMoney", 12.5f);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetFloat("playerMoney", 0));
}
BENCHMARK(BM_MemoryStoreGetFloat);

}  // namespace

BENCHMARK_MAIN();
