// Resting components: out of every per-frame phase until a ticket wakes them, back in their place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

std::vector<std::string>* gLog = nullptr;
void Note(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

class Rester : public Behaviour {
 public:
  std::string label;
  bool restAfter = false;           // rests at the end of its next after-all-updates step
  std::function<void()> duringAfter;  // what its after-all-updates step does to others
  RestTicket ticket;
  void OnFixedStep() override { Note(label + ".fixed"); }
  void OnEveryFrame() override { Note(label + ".frame"); }
  void OnAfterAllUpdates() override {
    Note(label + ".after");
    if (duringAfter) duringAfter();
    if (restAfter) {
      restAfter = false;
      ticket = Rest();
    }
  }
};

// The execution order is the class's, read when the component is attached.
class LateRester : public Rester {
 public:
  int ExecutionOrder() const override { return 10; }
};

class RestTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  void TearDown() override { gLog = nullptr; }
  template <class T = Rester>
  T& Make(const std::string& label, GameObject* parent = nullptr) {
    GameObject& o = engine.CreateObject(label);
    if (parent) o.GetTransform().SetParent(&parent->GetTransform());
    T& r = o.AddComponent<T>();
    r.label = label;
    return r;
  }
  std::vector<std::string> Frame() {
    log.clear();
    engine.Step(0.02f);
    return log;
  }
  Engine engine;
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(RestTest, ARestingComponentIsSkippedUntilWokenThenRunsInItsOwnPlace) {
  Rester& late = Make<LateRester>("late");  // made first, runs last
  Rester& a = Make("a");
  Rester& b = Make("b");
  Rester& c = Make("c");
  Rester& d = Make("d");
  engine.Step(0.02f);
  b.restAfter = c.restAfter = late.restAfter = true;
  Frame();
  EXPECT_TRUE(b.IsResting() && c.IsResting() && late.IsResting());
  const Log skipped{"a.fixed", "d.fixed", "a.frame", "d.frame", "a.after", "d.after"};
  EXPECT_EQ(Frame(), skipped);
  EXPECT_EQ(Frame(), skipped) << "it stays out while nothing wakes it";

  // Woken during a pass, ahead of it: it runs in that pass, in its place; behind it: from the next one.
  a.duringAfter = [&] { c.ticket.Fire(); };
  d.duringAfter = [&] { b.ticket.Fire(); late.ticket.Fire(); };
  EXPECT_EQ(Frame(), (Log{"a.fixed", "d.fixed", "a.frame", "d.frame", "a.after", "c.after", "d.after", "late.after"}));
  a.duringAfter = d.duringAfter = nullptr;
  EXPECT_EQ(Frame(), (Log{"a.fixed", "b.fixed", "c.fixed", "d.fixed", "late.fixed", "a.frame", "b.frame", "c.frame",
                          "d.frame", "late.frame", "a.after", "b.after", "c.after", "d.after", "late.after"}))
      << "every woken one back in execution order, then creation order";
}

TEST_F(RestTest, AStaleTicketDoesNothingAndADisableEndsTheRest) {
  Rester& a = Make("a");
  Rester& b = Make("b");
  engine.Step(0.02f);
  a.restAfter = b.restAfter = true;
  Frame();
  const RestTicket first = a.ticket;
  a.WakeFromRest();
  a.restAfter = true;
  Frame();
  first.Fire();
  EXPECT_TRUE(a.IsResting()) << "a ticket of an ended rest";
  b.SetEnabled(false);
  EXPECT_FALSE(b.IsResting());
  b.SetEnabled(true);
  EXPECT_EQ(Frame(), (Log{"b.fixed", "b.frame", "b.after"}));

  // A ticket that outlives its component fires into nothing.
  const RestTicket gone = a.ticket;
  engine.DestroyImmediate(a.GetGameObject());
  gone.Fire();
  EXPECT_EQ(Frame(), (Log{"b.fixed", "b.frame", "b.after"}));

  // Woken ahead of the pass, then destroyed before the pass reaches it: it is not run.
  Rester& c = Make("c");
  engine.Step(0.02f);
  c.restAfter = true;
  Frame();
  b.duringAfter = [&] {
    c.ticket.Fire();
    engine.DestroyImmediate(c.GetGameObject());
  };
  EXPECT_EQ(Frame(), (Log{"b.fixed", "b.frame", "b.after"}));
}

namespace {
struct PoseCase {
  const char* name;
  std::function<void(Transform& root, Transform& watched, Transform& child, Transform& side)> change;
  bool wakes;
};
}  // namespace

// A pose watch fires when the watched transform's world pose may change, not on other writes.
TEST_F(RestTest, APoseWatchWakesOnWritesThatMoveTheWatchedTransformOnly) {
  const std::vector<PoseCase> cases{
      {"its own write", [](Transform&, Transform& w, Transform&, Transform&) { w.SetLocalPosition(Vec3(1, 0, 0)); }, true},
      {"its root's write", [](Transform& r, Transform&, Transform&, Transform&) { r.SetRotation(AngleAxis(30, Vec3(0, 1, 0))); }, true},
      {"a new parent", [](Transform&, Transform& w, Transform&, Transform& s) { w.SetParent(&s, false); }, true},
      {"taken off its parent", [](Transform&, Transform& w, Transform&, Transform&) { w.SetParent(nullptr, false); }, true},
      {"a child's write", [](Transform&, Transform&, Transform& c, Transform&) { c.SetLocalPosition(Vec3(0, 2, 0)); }, false},
      {"a sibling's write", [](Transform&, Transform&, Transform&, Transform& s) { s.SetLocalPosition(Vec3(0, 3, 0)); }, false},
      {"a write of the same pose", [](Transform&, Transform& w, Transform&, Transform&) { w.SetLocalPosition(w.LocalPosition()); }, false},
  };
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& root = engine.CreateObject("root");
    root.GetTransform().SetPosition(Vec3(1, 2, 3));  // so that a new parent moves what keeps its local pose
    Rester& watcher = Make("w", &root);
    GameObject& child = engine.CreateObject("child");
    child.GetTransform().SetParent(&watcher.GetTransform());
    GameObject& side = engine.CreateObject("side");
    side.GetTransform().SetParent(&root.GetTransform());
    side.GetTransform().SetLocalPosition(Vec3(0, 0, 5));
    engine.Step(0.02f);
    watcher.restAfter = true;
    Frame();
    ASSERT_TRUE(watcher.IsResting());
    watcher.GetTransform().WakeOnPoseChange(watcher.ticket);
    c.change(root.GetTransform(), watcher.GetTransform(), child.GetTransform(), side.GetTransform());
    EXPECT_EQ(!watcher.IsResting(), c.wakes);
    EXPECT_EQ(Frame().size(), c.wakes ? 3u : 0u);
    engine.DestroyImmediate(watcher.GetGameObject());
    engine.DestroyImmediate(root);
  }
}
