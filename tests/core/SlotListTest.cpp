// The slot list: removal moves the last item into the freed slot and every item keeps knowing its
// place, so any later removal takes out the right one.
#include "engine/core/SlotList.h"

#include <gtest/gtest.h>

#include <vector>

using engine::SlotList;

namespace {

struct Item {
  int slot = -1;
};

std::vector<Item*> Order(const SlotList<Item>& list) { return list.Items(); }

TEST(SlotList, RemovalMovesTheLastIntoTheGapAndEverySlotStaysTrue) {
  Item a, b, c, d;
  SlotList<Item> list(&Item::slot);
  for (Item* i : {&a, &b, &c, &d}) list.Add(*i);
  EXPECT_EQ(list.Remove(b), 1);
  EXPECT_EQ(Order(list), (std::vector<Item*>{&a, &d, &c}));
  EXPECT_EQ(b.slot, -1);
  EXPECT_FALSE(list.Contains(b));
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->slot, int(i));
  EXPECT_EQ(list.Remove(b), -1);  // not in: nothing moves
  EXPECT_EQ(list.Remove(c), 2);   // the last one: nothing to move
  EXPECT_EQ(list.Remove(a), 0);
  EXPECT_EQ(Order(list), (std::vector<Item*>{&d}));
  EXPECT_EQ(d.slot, 0);
}

}  // namespace
