// Tokens cut from shared slabs must behave as separate heap tokens would: a block is handed out again
// only once every holder has let go, live tokens never share a block, and tokens may outlive the
// LifeTokens that made them.
#include "engine/core/LifeTokens.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

TEST(LifeTokens, ABlockReturnsOnlyWhenItsLastHolderLetsGoAndLiveTokensNeverShareOne) {
  engine::LifeTokens tokens;
  // More than one slab's worth, so blocks of several slabs are in play.
  std::vector<std::shared_ptr<bool>> held;
  for (int i = 0; i < 700; ++i) held.push_back(tokens.Make());
  for (std::size_t i = 0; i < held.size(); i += 3) *held[i] = false;  // "destroyed" objects
  // Every other token's object goes, but a Ref still holds a copy of every fourth one.
  std::vector<std::shared_ptr<bool>> kept;
  for (std::size_t i = 0; i < held.size(); i += 2) {
    if (i % 4 == 0) kept.push_back(held[i]);
    held[i].reset();
  }
  std::vector<std::shared_ptr<bool>> fresh;
  for (int i = 0; i < 500; ++i) fresh.push_back(tokens.Make());

  std::set<const bool*> places;
  for (auto* list : {&held, &kept, &fresh})
    for (auto& t : *list)
      if (t) {
        EXPECT_TRUE(places.insert(t.get()).second) << "two live tokens share a block";
      }
  for (auto& t : fresh) EXPECT_TRUE(*t);
  for (std::size_t i = 0; i < held.size(); ++i)
    if (held[i]) {
      EXPECT_EQ(*held[i], i % 3 != 0) << i;
    }
  for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(*kept[k], (k * 4) % 3 != 0) << k;
}

TEST(LifeTokens, TokensOutliveTheirMakerAndKeepTheirValues) {
  std::vector<std::shared_ptr<bool>> survivors;
  {
    engine::LifeTokens tokens;
    for (int i = 0; i < 300; ++i) survivors.push_back(tokens.Make());
    *survivors[7] = false;
  }
  EXPECT_FALSE(*survivors[7]);
  EXPECT_TRUE(*survivors[8]);
  *survivors[8] = false;
  EXPECT_FALSE(*survivors[8]);
  survivors.clear();  // the last one takes the slabs with it
}

}  // namespace
