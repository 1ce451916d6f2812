// The pair cache that keeps each proxy's partners: taking a proxy's pairs out must leave the cache
// exactly as the plain cache's walk over every pair leaves it (the same pairs in the same places),
// since pair order steers the solver.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/physics3d/PartnerPairCache.h"

using namespace engine;

namespace {

struct Proxies {
  std::vector<btBroadphaseProxy> all;
  explicit Proxies(int n) : all(std::size_t(n)) {
    for (int i = 0; i < n; ++i) {
      all[std::size_t(i)].m_uniqueId = i + 1;
      all[std::size_t(i)].m_collisionFilterGroup = 1;
      all[std::size_t(i)].m_collisionFilterMask = -1;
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
