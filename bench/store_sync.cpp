// What the store's Sync adds where the game calls it: a level of clone payments closed by the level
// end's Sync against the same payments alone, and a purchase (three sets and a Sync) against its three
// sets alone. Both sides run alternately in one iteration on stores of their own in one folder, so
// the disk's and the machine's drift fall on both. Counters: `syncedOverPlain` (time with the Sync over
// time without) and `syncMs` (what the Sync itself added, in milliseconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "TempFolder.h"
#include "engine/store/KeyValueStore.h"

namespace {

// Seconds taken by `sets` money sets, then a Sync when `sync`.
double Play(engine::KeyValueStore& store, int sets, bool sync, float& money) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < sets; ++i) store.SetFloat("playerMoney", money += 0.1f);
  if (sync) store.Sync();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// state.range(0): sets per round (40: a level's clone payments; 3: a purchase).
void BM_SyncAfterSets(benchmark::State& state) {
  bench::TempFolder folder(std::filesystem::current_path());  // on the disk it runs from, not a memory file system
  auto synced = engine::OpenFileStore((folder.path / "synced.db").string());
  auto plain = engine::OpenFileStore((folder.path / "plain.db").string());
  const int sets = int(state.range(0));
  float a = 0, b = 0;
  double withSync = 0, without = 0;
  bool syncedFirst = true;
  for (auto _ : state) {
    if (syncedFirst) {
      withSync += Play(*synced, sets, true, a);
      without += Play(*plain, sets, false, b);
    } else {
      without += Play(*plain, sets, false, b);
      withSync += Play(*synced, sets, true, a);
    }
    syncedFirst = !syncedFirst;
  }
  state.counters["syncedOverPlain"] = withSync / without;
  state.counters["syncMs"] = (withSync - without) * 1e3 / double(state.iterations());
}
BENCHMARK(BM_SyncAfterSets)->Arg(40)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
