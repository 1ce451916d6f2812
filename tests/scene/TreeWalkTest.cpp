/*
 * Checks the order in which WalkTree visits objects, on a small fixed tree and on a wide one of
 * 201 objects. Names turns a walk into one string of visited names, so a single comparison covers
 * order, omissions and repeats. The visitor's return value steers the walk: descend, skip the
 * children or stop.
 */
#include "engine/scene/TreeWalk.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

// root (a (a1, a2), b, c (c1)); names in the visit order of each walk.
struct Tree {
  // Members initialize in declaration order, so the engine must precede the objects it creates,
  // and each parent its children.
  Engine engine;
  GameObject& root = engine.CreateObject("root");
  GameObject& a = engine.CreateObject("a", root.GetTransform());
  GameObject& a1 = engine.CreateObject("a1", a.GetTransform());
  GameObject& a2 = engine.CreateObject("a2", a.GetTransform());
  GameObject& b = engine.CreateObject("b", root.GetTransform());
  GameObject& c = engine.CreateObject("c", root.GetTransform());
  GameObject& c1 = engine.CreateObject("c1", c.GetTransform());
};

std::string Names(GameObject& root, ChildOrder order, const std::string& skip = "", const std::string& stop = "") {
  std::string out;
  WalkTree(
      root,
      [&](GameObject& o) {
        // Appended before the stop and skip checks, so the deciding object is still listed:
        // stopping at "b" gives "root a a1 a2 b ".
        out += o.Name() + " ";
        if (o.Name() == stop) return TreeStep::Stop;
        return o.Name() == skip ? TreeStep::SkipChildren : TreeStep::Descend;
      },
      order);
  return out;
}

TEST(WalkTree, ParentsFirstInEitherChildOrderAndStopsOrSkipsWhereTheVisitSays) {
  Tree t;
  struct Case {
    ChildOrder order;
    const char *skip, *stop, *expected;
  } cases[] = {
      {ChildOrder::FirstFirst, "", "", "root a a1 a2 b c c1 "},
      {ChildOrder::LastFirst, "", "", "root c c1 b a a2 a1 "},
      {ChildOrder::FirstFirst, "a", "", "root a b c c1 "},
      {ChildOrder::FirstFirst, "", "b", "root a a1 a2 b "},
  };
  for (const Case& k : cases) EXPECT_EQ(Names(t.root, k.order, k.skip, k.stop), k.expected) << k.skip << k.stop;
  // A stopped walk returns the address of the object it stopped at.
  EXPECT_EQ(WalkTree(t.root, [](GameObject& o) { return o.Name() == "c1" ? TreeStep::Stop : TreeStep::Descend; }),
            &t.c1);
}

// More children than the walk keeps without the heap: every one is still visited once, in order.
TEST(WalkTree, AWideTreeBeyondTheInlineStackIsWalkedWhole) {
  Engine engine;
  GameObject& root = engine.CreateObject("root");
  std::string expected = "root ";
  for (int i = 0; i < 100; ++i) {
    GameObject& child = engine.CreateObject(std::to_string(i), root.GetTransform());
    // The grandchild makes the walk descend while later siblings still wait: 0, 0x, 1, 1x and so
    // on.
    engine.CreateObject(std::to_string(i) + "x", child.GetTransform());
    expected += std::to_string(i) + " " + std::to_string(i) + "x ";
  }
  EXPECT_EQ(Names(root, ChildOrder::FirstFirst), expected);
}

}  // namespace
