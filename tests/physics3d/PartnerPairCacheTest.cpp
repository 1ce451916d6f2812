// The pair cache that keeps each proxy's partners: taking a proxy's pairs out must leave the cache
// exactly as the plain cache's walk over every pair leaves it (the same pairs in the same places, the
// pairs' algorithms freed in the same order), since pair order steers the solver.
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics3d/bullet/PartnerPairCache.h"

using namespace engine;

namespace {

struct Proxies {
  std::vector<btCollisionObject> objects;
  std::vector<btBroadphaseProxy> all;
  explicit Proxies(int n) : objects(std::size_t(n)), all(std::size_t(n)) {
    for (int i = 0; i < n; ++i) {
      btBroadphaseProxy& proxy = all[std::size_t(i)];
      proxy.m_uniqueId = i + 1;
      proxy.m_collisionFilterGroup = 1;
      proxy.m_collisionFilterMask = -1;
      proxy.m_clientObject = &objects[std::size_t(i)];
    }
  }
  btBroadphaseProxy* operator[](int i) { return &all[std::size_t(i)]; }
};

std::vector<std::pair<int, int>> Pairs(btOverlappingPairCache& cache) {
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
    const btBroadphasePair& p = cache.getOverlappingPairArrayPtr()[i];
    out.emplace_back(p.m_pProxy0->m_uniqueId, p.m_pProxy1->m_uniqueId);
  }
  return out;
}

// A pair's algorithm that notes its pair in a log when the cache frees it.
struct NotedAlgorithm : btCollisionAlgorithm {
  std::vector<std::pair<int, int>>* log;
  std::pair<int, int> pair;
  NotedAlgorithm(std::vector<std::pair<int, int>>* log, std::pair<int, int> pair) : log(log), pair(pair) {}
  ~NotedAlgorithm() override { log->push_back(pair); }
  void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*, const btDispatcherInfo&,
                        btManifoldResult*) override {}
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray&) override {}
};

struct NotingDispatcher : btCollisionDispatcher {
  explicit NotingDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {}
  void freeCollisionAlgorithm(void* memory) override { ::operator delete(memory); }
};

// The same pairs added to the plain cache and to the partner cache, each pair with an algorithm that
// notes when it is freed, so every step can be compared side by side.
struct SideBySide {
  Proxies proxies;
  btDefaultCollisionConfiguration configuration;
  NotingDispatcher dispatcher{&configuration};
  btHashedOverlappingPairCache plain;
  PartnerPairCache partners;
  std::vector<std::pair<int, int>> plainFreed, partnersFreed;

  explicit SideBySide(int n) : proxies(n) {}
  ~SideBySide() {
    for (btBroadphaseProxy& p : proxies.all) {
      plain.removeOverlappingPairsContainingProxy(&p, &dispatcher);
      partners.removeOverlappingPairsContainingProxy(&p, &dispatcher);
    }
  }

  void Add(int a, int b) {
    Add(plain, plainFreed, a, b);
    Add(partners, partnersFreed, a, b);
  }
  void Remove(int a, int b) {
    EXPECT_EQ(plain.removeOverlappingPair(proxies[a], proxies[b], &dispatcher) == nullptr,
              partners.removeOverlappingPair(proxies[a], proxies[b], &dispatcher) == nullptr);
  }
  void RemoveAllOf(int a) {
    plain.removeOverlappingPairsContainingProxy(proxies[a], &dispatcher);
    partners.removeOverlappingPairsContainingProxy(proxies[a], &dispatcher);
  }
  void Clean(int a) {
    plain.cleanProxyFromPairs(proxies[a], &dispatcher);
    partners.cleanProxyFromPairs(proxies[a], &dispatcher);
  }

  // The same pairs in the same places, the same algorithms freed in the same order, and each proxy's
  // list of places exactly the places where its pairs are.
  void ExpectSame(const std::string& context) {
    ASSERT_EQ(Pairs(partners), Pairs(plain)) << context;
    ASSERT_EQ(partnersFreed, plainFreed) << context;
    const btBroadphasePair* pairs = partners.getOverlappingPairArrayPtr();
    for (btBroadphaseProxy& proxy : proxies.all) {
      std::vector<int> expected;
      for (int i = 0; i < partners.getNumOverlappingPairs(); ++i)
        if (pairs[i].m_pProxy0 == &proxy || pairs[i].m_pProxy1 == &proxy) expected.push_back(i);
      std::vector<int> listed = partners.PairPlacesOf(&proxy);
      std::sort(listed.begin(), listed.end());
      ASSERT_EQ(listed, expected) << context << ": places of proxy " << proxy.m_uniqueId;
    }
  }

 private:
  void Add(btOverlappingPairCache& cache, std::vector<std::pair<int, int>>& freed, int a, int b) {
    btBroadphasePair* pair = cache.addOverlappingPair(proxies[a], proxies[b]);
    if (pair && !pair->m_algorithm)
      pair->m_algorithm = new NotedAlgorithm(&freed, {pair->m_pProxy0->m_uniqueId, pair->m_pProxy1->m_uniqueId});
  }
};

}  // namespace

TEST(PartnerPairCacheTest, RemovingAProxysPairsMatchesTheWalkOfEveryPair) {
  Proxies proxies(8);
  btHashedOverlappingPairCache plain;
  PartnerPairCache partners;
  // Every proxy paired with its next three, then proxy 0 with all: proxy 0's pairs lie scattered
  // through the array, some of them last, so removal moves pairs of 0 into freed places too.
  std::vector<std::pair<int, int>> added;
  for (int i = 1; i < 8; ++i)
    for (int j = i + 1; j < 8 && j <= i + 3; ++j) added.emplace_back(i, j);
  for (int i = 1; i < 8; i += 2) added.emplace_back(0, i);
  added.emplace_back(3, 0);  // already there: not added twice
  for (int i = 2; i < 8; i += 2) added.emplace_back(i, 0);
  for (auto [a, b] : added) {
    plain.addOverlappingPair(proxies[a], proxies[b]);
    partners.addOverlappingPair(proxies[a], proxies[b]);
  }
  ASSERT_EQ(Pairs(partners), Pairs(plain));

  for (int removed : {0, 4}) {
    plain.removeOverlappingPairsContainingProxy(proxies[removed], nullptr);
    partners.removeOverlappingPairsContainingProxy(proxies[removed], nullptr);
    EXPECT_EQ(Pairs(partners), Pairs(plain)) << "after removing proxy " << removed;
  }
  // A single pair taken out, then one put back: the partner lists follow.
  plain.removeOverlappingPair(proxies[1], proxies[2], nullptr);
  partners.removeOverlappingPair(proxies[1], proxies[2], nullptr);
  plain.addOverlappingPair(proxies[2], proxies[1]);
  partners.addOverlappingPair(proxies[2], proxies[1]);
  plain.removeOverlappingPairsContainingProxy(proxies[2], nullptr);
  partners.removeOverlappingPairsContainingProxy(proxies[2], nullptr);
  EXPECT_EQ(Pairs(partners), Pairs(plain));
  EXPECT_GT(partners.getNumOverlappingPairs(), 0);
}

TEST(PartnerPairCacheTest, CleaningAProxyFreesItsAlgorithmsInTheWalksOrder) {
  SideBySide caches(6);
  // Proxy 0's pairs added out of the array's order of their partners.
  for (int partner : {4, 2, 5, 1, 3}) caches.Add(0, partner);
  caches.Add(1, 2);
  caches.Remove(0, 2);  // the last pair moves into the middle: proxy 0's places are no longer in adding order
  caches.Clean(0);
  caches.ExpectSame("after cleaning proxy 0");
  EXPECT_EQ(caches.plainFreed.size(), 5u);
  // Cleaned pairs stay, algorithm-less, and go when their proxy goes.
  caches.RemoveAllOf(0);
  caches.ExpectSame("after removing proxy 0");
  EXPECT_EQ(caches.partners.getNumOverlappingPairs(), 1);
}

TEST(PartnerPairCacheTest, ChurnOfPairsAndProxiesMatchesThePlainCacheStepForStep) {
  // Proxy 0 meets nearly everyone (a clone inside a crowd: many partners, its pairs all through the
  // array); the others come and go in random pairs. A removed proxy comes back under a new id, as the
  // broadphase would give a new proxy in the same memory, and its record is reused by whoever comes next.
  const int n = 60;
  SideBySide caches(n);
  std::mt19937 random(15);
  auto any = [&](int from) { return std::uniform_int_distribution<int>(from, n - 1)(random); };
  int nextId = n + 1;
  for (int step = 0; step < 3000; ++step) {
    const int roll = std::uniform_int_distribution<int>(0, 99)(random);
    std::string what;
    if (roll < 55) {
      const int a = roll < 20 ? 0 : any(1), b = any(1);
      if (a == b) continue;
      caches.Add(a, b);
      what = "adding " + std::to_string(a) + "-" + std::to_string(b);
    } else if (roll < 85) {
      if (caches.plain.getNumOverlappingPairs() == 0) continue;
      // An existing pair, from anywhere in the array.
      const int place = std::uniform_int_distribution<int>(0, caches.plain.getNumOverlappingPairs() - 1)(random);
      const btBroadphasePair& pair = caches.plain.getOverlappingPairArrayPtr()[place];
      const int a = int(pair.m_pProxy0 - caches.proxies[0]), b = int(pair.m_pProxy1 - caches.proxies[0]);
      caches.Remove(b, a);
      what = "removing the pair at " + std::to_string(place);
    } else if (roll < 88) {
      const int a = any(0);
      caches.Clean(a);
      what = "cleaning " + std::to_string(a);
    } else {
      const int a = roll < 90 ? 0 : any(1);
      caches.RemoveAllOf(a);
      caches.proxies[a]->m_uniqueId = nextId++;
      what = "removing proxy " + std::to_string(a);
    }
    caches.ExpectSame("step " + std::to_string(step) + ", " + what);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(caches.partnersFreed.size(), 1000u);
}

TEST(PartnerPairCacheTest, ANumberLeftInTheObjectByOthersIsNotTrusted) {
  SideBySide caches(4);
  caches.Add(0, 1);
  caches.Add(0, 2);
  // Proxy 3's object claims proxy 0's record before proxy 3 has any pair.
  const int taken = static_cast<btCollisionObject*>(caches.proxies[0]->m_clientObject)->getUserIndex3();
  ASSERT_GE(taken, 0);
  caches.proxies.objects[3].setUserIndex3(taken);
  caches.Add(3, 1);
  caches.ExpectSame("after adding 3-1");
  caches.RemoveAllOf(0);
  caches.ExpectSame("after removing proxy 0");
  caches.RemoveAllOf(3);
  caches.ExpectSame("after removing proxy 3");
  EXPECT_EQ(caches.partners.getNumOverlappingPairs(), 0);
  // Records go back with a proxy's last pair: none is kept for objects without pairs.
  for (const btCollisionObject& object : caches.proxies.objects) EXPECT_EQ(object.getUserIndex3(), -1);
}
