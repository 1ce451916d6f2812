// The broadphase pair cache that keeps each proxy's partners (engine::PartnerPairCache) against the
// plain hashed cache it builds on, under a cloner's burst: K proxies that all overlap one another
// appear in a world that already holds pairs of its own, every pair of them is added (in an order
// shuffled as the broadphase's tree walk would mix them), then half of those pairs part again one by
// one, and at last the K proxies are taken out of the world one after another.
//
// BM_PairCacheBurst/<K>: each phase timed on both caches in the same iteration, the cache that goes first
// alternating. After the table: `ratio partner-cache-vs-plain <phase> <K> proxies: <value>`.
// Run: build/bin/bench_pair_cache (see bench/README.md).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics3d/bullet/PartnerPairCache.h"

#include "RatioReporter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kResident = 400;  // proxies already in the world, each with a few partners

struct World {
  std::vector<btCollisionObject> objects;
  std::vector<btBroadphaseProxy> proxies;
  explicit World(int n) : objects(std::size_t(n)), proxies(std::size_t(n)) {
    for (int i = 0; i < n; ++i) {
      btBroadphaseProxy& proxy = proxies[std::size_t(i)];
      proxy.m_uniqueId = i + 1;
      proxy.m_collisionFilterGroup = 1;
      proxy.m_collisionFilterMask = -1;
      proxy.m_clientObject = &objects[std::size_t(i)];
    }
  }
  btBroadphaseProxy* operator[](int i) { return &proxies[std::size_t(i)]; }
};

struct Phases {
  double add = 0, part = 0, remove = 0;
};

// One burst on `cache`, with the residents' pairs already in it.
void RunBurst(btOverlappingPairCache& cache, World& world, int burst, const std::vector<std::pair<int, int>>& added,
              const std::vector<std::pair<int, int>>& parted, Phases& phases) {
  auto t0 = Clock::now();
  for (auto [a, b] : added) cache.addOverlappingPair(world[a], world[b]);
  auto t1 = Clock::now();
  for (auto [a, b] : parted) cache.removeOverlappingPair(world[a], world[b], nullptr);
  auto t2 = Clock::now();
  for (int i = 0; i < burst; ++i) cache.removeOverlappingPairsContainingProxy(world[kResident + i], nullptr);
  auto t3 = Clock::now();
  phases.add += std::chrono::duration<double>(t1 - t0).count();
  phases.part += std::chrono::duration<double>(t2 - t1).count();
  phases.remove += std::chrono::duration<double>(t3 - t2).count();
}

void BM_PairCacheBurst(benchmark::State& state) {
  const int burst = int(state.range(0));
  World world(kResident + burst);
  std::mt19937 random(1);
  std::vector<std::pair<int, int>> resident, added, parted;
  for (int i = 0; i < kResident; ++i)
    for (int j = i + 1; j < kResident && j <= i + 3; ++j) resident.emplace_back(i, j);
  for (int i = 0; i < burst; ++i) {
    for (int j = 0; j < i; ++j) added.emplace_back(kResident + i, kResident + j);
    added.emplace_back(kResident + i, int(random() % kResident));  // each clone touches the course too
  }
  std::shuffle(added.begin(), added.end(), random);
  for (std::size_t i = 0; i < added.size(); i += 2) parted.push_back(added[i]);

  // Both caches live through the whole run, as a world's cache does, so their storage has grown.
  btHashedOverlappingPairCache plain;
  engine::PartnerPairCache partners;
  for (auto [a, b] : resident) {
    plain.addOverlappingPair(world[a], world[b]);
    partners.addOverlappingPair(world[a], world[b]);
  }
  Phases plainTimes, partnerTimes, warmUp;
  RunBurst(plain, world, burst, added, parted, warmUp);
  RunBurst(partners, world, burst, added, parted, warmUp);
  bool plainFirst = true;
  for (auto _ : state) {
    if (plainFirst) {
      RunBurst(plain, world, burst, added, parted, plainTimes);
      RunBurst(partners, world, burst, added, parted, partnerTimes);
    } else {
      RunBurst(partners, world, burst, added, parted, partnerTimes);
      RunBurst(plain, world, burst, added, parted, plainTimes);
    }
    plainFirst = !plainFirst;
  }
  const double us = 1e6 / double(state.iterations());
  state.counters["plain_add_us"] = plainTimes.add * us;
  state.counters["partners_add_us"] = partnerTimes.add * us;
  state.counters["plain_part_us"] = plainTimes.part * us;
  state.counters["partners_part_us"] = partnerTimes.part * us;
  state.counters["plain_remove_us"] = plainTimes.remove * us;
  state.counters["partners_remove_us"] = partnerTimes.remove * us;
  state.SetLabel(std::to_string(burst) + " proxies");
}
BENCHMARK(BM_PairCacheBurst)->Arg(12)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  using bench::RatioReporter;
  return bench::RunWithRatios(argc, argv, [](const RatioReporter::Run& r, std::vector<RatioReporter::Ratio>& out) {
    for (const char* phase : {"add", "part", "remove"})
      RatioReporter::Add(out, r, std::string("partner-cache-vs-plain ") + phase + " " + r.report_label,
                         (std::string("partners_") + phase + "_us").c_str(), (std::string("plain_") + phase + "_us").c_str());
  });
}
