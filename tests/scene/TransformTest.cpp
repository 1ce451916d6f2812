// Transforms: world/local, parenting, directions, rotate, look-at, look-ups by kind and tag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"

using namespace engine;

namespace {
// Checks poses, component searches and pose versions on small hierarchies whose expected values
// can be worked out by hand. Vectors are compared with a tolerance because rotations leave
// rounding errors, while pose versions are compared exactly, as equal or grown. The tests build on
// their own earlier steps: an object moved or deactivated stays so for the checks below it, so
// inserting or reordering steps changes the expected values.
void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
class Tagged : public Behaviour {};
}  // namespace

TEST(TransformTest, ChildWorldPoseFollowsParentAndReparentingKeepsWorldPose) {
  Engine engine;
  auto& parent = engine.CreateObject("parent");
  parent.GetTransform().SetLocal({1, 0, 0}, AngleAxis(90, {0, 1, 0}), {2, 2, 2});
  auto& child = engine.CreateObject("child", parent.GetTransform());
  child.GetTransform().SetLocalPosition({0, 0, 1});
  // The local offset (0,0,1) is doubled to (0,0,2), turned to (2,0,0) by the 90 degrees about y,
  // then shifted by the parent's (1,0,0).
  ExpectVec(child.GetTransform().Position(), {3, 0, 0});
  ExpectVec(child.GetTransform().Forward(), {1, 0, 0});
  ExpectVec(child.GetTransform().Right(), {0, 0, -1});
  ExpectVec(child.GetTransform().LossyScale(), {2, 2, 2});
  child.GetTransform().SetParent(nullptr);
  ExpectVec(child.GetTransform().Position(), {3, 0, 0});
  // With no parent left, the scale that came from the parent has to move into the local scale for
  // the world pose to stay the same.
  ExpectVec(child.GetTransform().LocalScale(), {2, 2, 2});
  child.GetTransform().SetPosition({0, 5, 0});
  // Passing true keeps the world position, so the parent's scale and rotation must not shift
  // (0,5,0).
  child.GetTransform().SetParent(&parent.GetTransform(), true);
  ExpectVec(child.GetTransform().Position(), {0, 5, 0});
  EXPECT_EQ(parent.GetTransform().GetChild(0), &child.GetTransform());
  // An index past the last child gives null instead of throwing.
  EXPECT_EQ(parent.GetTransform().GetChild(1), nullptr);
}

TEST(TransformTest, RotateInSelfSpaceAndRotateAroundAndLookAt) {
  Engine engine;
  auto& o = engine.CreateObject("o");
  Transform& t = o.GetTransform();
  t.SetRotation(AngleAxis(90, {0, 0, 1}));
  t.Rotate({0, 20, 0}, Space::Self);  // about its own up, which points along world -x
  ExpectVec(t.Up(), {-1, 0, 0});
  // A turn in self space multiplies on the right of the current rotation; multiplying on the left
  // would turn about the world's y axis instead.
  EXPECT_NEAR(Angle(t.Rotation(), AngleAxis(90, {0, 0, 1}) * AngleAxis(20, {0, 1, 0})), 0, 1e-3f);
  t.SetPositionAndRotation({1, 0, 0}, IdentityQuat());
  t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  // A quarter turn about y carries +x to -z.
  ExpectVec(t.Position(), {0, 0, -1});
  // From (0,0,-1) the target lies straight along +z, whatever way the object faced before.
  t.LookAt({0, 0, 5});
  ExpectVec(t.Forward(), {0, 0, 1});
}

TEST(TransformTest, LookUpsFollowHierarchyOrderAndActivity) {
  Engine engine;
  auto& root = engine.CreateObject("root");
  auto& a = engine.CreateObject("a", root.GetTransform());
  auto& b = engine.CreateObject("b", root.GetTransform());
  auto& inA = a.AddComponent<Tagged>();
  auto& inB = b.AddComponent<Tagged>();
  EXPECT_EQ(root.GetComponentInChildren<Tagged>(), &inA);
  // The component is still there, but a default search skips inactive objects and goes on to the
  // next sibling.
  a.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Tagged>(), &inB);
  EXPECT_EQ(root.GetComponentInChildren<Tagged>(true), &inA);
  EXPECT_EQ(root.GetComponentsInChildren<Tagged>(true).size(), 2u);
  b.SetTag("Goal");
  EXPECT_EQ(engine.FindWithTag("Goal"), &b);
  b.SetActive(false);
  EXPECT_EQ(engine.FindWithTag("Goal"), nullptr);
  EXPECT_EQ(engine.FindAll<Tagged>(true).size(), 2u);
  // Layer 32 is already out of range.
  EXPECT_THROW(root.SetLayer(32), std::out_of_range);
}

TEST(TransformTest, TheFirstComponentInChildrenIsFoundDepthFirstInAWideTree) {
  // Forty children: more than the walk keeps at hand, so it also goes through its overflow.
  Engine engine;
  auto& root = engine.CreateObject("root");
  std::vector<GameObject*> children;
  for (int i = 0; i < 40; ++i) children.push_back(&engine.CreateObject("c" + std::to_string(i), root.GetTransform()));
  auto& grandchild = engine.CreateObject("g", children[0]->GetTransform());
  // Components are added against the search order, from the last child back to the root, so each
  // addition must change the answer.
  auto& inLast = children[39]->AddComponent<Tagged>();
  EXPECT_EQ(root.GetComponentInChildren<Tagged>(), &inLast);
  auto& inSecond = children[1]->AddComponent<Tagged>();
  EXPECT_EQ(root.GetComponentInChildren<Tagged>(), &inSecond);
  auto& inGrandchild = grandchild.AddComponent<Tagged>();
  EXPECT_EQ(root.GetComponentInChildren<Tagged>(), &inGrandchild) << "the first child's subtree comes before the second child";
  auto& onRoot = root.AddComponent<Tagged>();
  EXPECT_EQ(root.GetComponentInChildren<Tagged>(), &onRoot) << "the object itself comes first";
  root.SetActive(false);
  // An inactive root hides its whole subtree and its own component from the default search.
  EXPECT_EQ(root.GetComponentInChildren<Tagged>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Tagged>(true), &onRoot);
}

TEST(TransformTest, AWriteThatLeavesThePoseAsItWasChangesNoPoseVersion) {
  Engine engine;
  auto& parent = engine.CreateObject("parent");
  // A parent that is moved, turned and scaled makes world-space writes differ from local ones.
  parent.GetTransform().SetLocal({1, 2, 3}, AngleAxis(30, {0, 1, 0}), {2, 2, 2});
  auto& object = engine.CreateObject("object", parent.GetTransform());
  auto& child = engine.CreateObject("child", object.GetTransform());
  Transform& t = object.GetTransform();
  struct Case {
    const char* name;
    // A plain function pointer suffices, since the lambdas below capture nothing.
    void (*write)(Transform&, float);
  };
  // Each write is made twice with one value, then once with another.
  const Case cases[] = {
      {"SetLocalPosition", [](Transform& x, float v) { x.SetLocalPosition({v, 1, 0}); }},
      {"SetLocalRotation", [](Transform& x, float v) { x.SetLocalRotation(AngleAxis(v, {1, 0, 0})); }},
      {"SetLocalScale", [](Transform& x, float v) { x.SetLocalScale({1, v, 1}); }},
      {"SetLocal", [](Transform& x, float v) { x.SetLocal({0, v, 0}, AngleAxis(v, {0, 0, 1}), {v, 1, 1}); }},
      {"SetPosition", [](Transform& x, float v) { x.SetPosition({v, 0, 0}); }},
      {"SetRotation", [](Transform& x, float v) { x.SetRotation(AngleAxis(v, {0, 1, 0})); }},
      {"SetPositionAndRotation", [](Transform& x, float v) { x.SetPositionAndRotation({0, 0, v}, AngleAxis(v, {1, 0, 0})); }},
      {"SetPositionAndRotation of the parent",
       [](Transform& x, float v) { x.Parent()->SetPositionAndRotation({0, 0, v}, AngleAxis(v, {1, 0, 0})); }},
  };
  for (const Case& c : cases) {
    // The pose left by the previous case is unknown here, so the first write only sets the
    // baseline and the versions are read after it.
    c.write(t, 3);
    const auto own = t.PoseVersion(), below = child.GetTransform().PoseVersion();
    c.write(t, 3);
    EXPECT_EQ(t.PoseVersion(), own) << c.name << " again with the same value";
    // The child is checked too: a repeated write must not make poses further down look changed,
    // and a real one must.
    EXPECT_EQ(child.GetTransform().PoseVersion(), below) << c.name << " again with the same value";
    c.write(t, 4);
    EXPECT_GT(t.PoseVersion(), own) << c.name << " with another value";
    EXPECT_GT(child.GetTransform().PoseVersion(), below) << c.name << " with another value";
  }
}

// A pose version only ever grows, through moves of the object, of any ancestor and through a new
// parent, and the cached world pose follows every one of them; a reader that kept a version can trust
// that an equal one means an unchanged pose.
TEST(TransformTest, PoseVersionsGrowThroughAncestorMovesAndNewParentsAndWorldPosesFollow) {
  Engine engine;
  auto& busy = engine.CreateObject("busy");  // moved often, so its chain's versions run high
  auto& quiet = engine.CreateObject("quiet");
  auto& object = engine.CreateObject("object", busy.GetTransform());
  auto& child = engine.CreateObject("child", object.GetTransform());
  child.GetTransform().SetLocalPosition({0, 0, 1});
  Transform& c = child.GetTransform();
  std::uint64_t last = c.PoseVersion();
  // Moves the baseline on with each call, so every step must grow past the one before it, not just
  // past the start.
  const auto expectGrown = [&](const char* step, Vec3 expected) {
    EXPECT_GT(c.PoseVersion(), last) << step;
    last = c.PoseVersion();
    ExpectVec(c.Position(), expected);
  };
  // Fifty moves push the versions high in this chain, so a version simply taken over from the
  // quiet parent would be seen to drop.
  for (int i = 1; i <= 50; ++i) busy.GetTransform().SetPosition({float(i), 0, 0});
  expectGrown("the grandparent moved", {50, 0, 1});
  // Passing false keeps the local pose instead of the world pose: the object's own offset is zero,
  // which leaves the child at (0,0,1).
  object.GetTransform().SetParent(&quiet.GetTransform(), false);
  expectGrown("a parent with few moves", {0, 0, 1});
  quiet.GetTransform().SetPosition({0, 7, 0});
  expectGrown("the new parent moved", {0, 7, 1});
  object.GetTransform().SetParent(nullptr, true);
  expectGrown("made a root", {0, 7, 1});
  // The object now has (0,7,0) as its local position. The copy keeps it under busy, which still
  // stands at x = 50, so the copied child ends at (50,7,1).
  GameObject& copy = engine.Instantiate(object, &busy.GetTransform());
  Transform& copiedChild = *copy.GetTransform().GetChild(0);
  ExpectVec(copiedChild.Position(), {50, 7, 1});
  const std::uint64_t copied = copiedChild.PoseVersion();
  // Moving the ancestor back must reach the copied child as well, which shows that the copy is
  // tied into its new parent's chain.
  busy.GetTransform().SetPosition({0, 0, 0});
  EXPECT_GT(copiedChild.PoseVersion(), copied);
  ExpectVec(copiedChild.Position(), {0, 7, 1});
}
