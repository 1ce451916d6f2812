// Frame phases, lifecycle order, execution order, enable-later and destroy-during-update.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"

using namespace engine;

namespace {

// Components are built by the engine and hold no link to the fixture, so their callbacks reach the
// running test's log through this global.
std::vector<std::string>* gLog = nullptr;  // set by each test's fixture
// Entries are dropped while no log is set. The fixture clears the pointer in TearDown, before its
// engine member is destroyed, so a callback run by that destruction records nothing.
void Note(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

// Turns each callback into one "label.phase" entry, so a test can compare a whole sequence as
// strings. The label is read when the callback runs, so entries made before a test assigns it
// appear under the default "p".
class Probe : public Behaviour {
 public:
  std::string label = "p";
  int order = 0;
  int ExecutionOrder() const override { return order; }
  void OnCreate() override { Note(label + ".create"); }
  void OnEnable() override { Note(label + ".enable"); }
  void OnFirstFrame() override { Note(label + ".first"); }
  void OnEveryFrame() override { Note(label + ".frame"); }
  void OnAfterAllUpdates() override { Note(label + ".after"); }
  void OnFixedStep() override { Note(label + ".fixed"); }
  void OnDisable() override { Note(label + ".disable"); }
  void OnDestroy() override { Note(label + ".destroy"); }
};

class Early : public Probe {
 public:
  // Set in the constructor because a value assigned after AddComponent would come too late. Lower
  // numbers run first, so -200 goes ahead of a plain Probe's 0.
  Early() { order = -200; }
};

// The execution order is read when the component is attached, so it is fixed by the class.
template <int Order>
class OrderedProbe : public Probe {
 public:
  OrderedProbe() { order = Order; }
};

// Logs the system hooks under the "sys" prefix, which fixes their place among the component
// callbacks of the same frame.
class PhaseSystem : public EngineSystem {
 public:
  void OnFixedStep(float) override { Note("sys.fixed"); }
  void OnBeforeFrameSteps() override { Note("sys.before"); }
  void OnAfterFrameSteps() override { Note("sys.afterFrame"); }
};

class Waiter : public Behaviour {
 public:
  void OnFirstFrame() override { StartRoutine(Run()); }
  Routine Run() {
    // A zero wait still gives up control: started in the first frame, the routine logs its entry
    // only in the second.
    co_await Wait{0.0f};
    Note("routine");
  }
};

// The test framework builds a new fixture for each test, so each starts with its own engine and an
// empty log. The log is declared before the engine and is therefore destroyed after it.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  void TearDown() override { gLog = nullptr; }
  std::vector<std::string> log;
  Engine engine;
};

// Keeps the entries that begin with the prefix, in their order. The search is tied to position 0,
// so "a." keeps "a.frame" but neither "a1.frame" nor "beta.frame".
std::vector<std::string> Only(const std::vector<std::string>& all, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& s : all)
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

}  // namespace

TEST_F(EngineTest, FramePhasesRunInTheDocumentedOrder) {
  engine.AddSystem(std::make_unique<PhaseSystem>());
  auto& o = engine.CreateObject("o");
  o.AddComponent<Probe>();
  o.AddComponent<Waiter>();
  // Drops the create and enable entries, so that the front of the log is the first thing the first
  // frame does.
  log.clear();
  engine.Step(0.02f);  // first frame: first-frame callbacks then one fixed step
  engine.Step(0.02f);
  // "p.after" closes a frame, so what follows its first occurrence is exactly the second frame's
  // entries.
  std::vector<std::string> second(log.begin() + (std::find(log.begin(), log.end(), "p.after") - log.begin()) + 1, log.end());
  // The frame time equals the default fixed step of 0.02 s, so one fixed step runs here.
  // Components take it before systems do, and the routine resumes between the systems' after-frame
  // hook and the components' last phase.
  EXPECT_EQ(second, (std::vector<std::string>{"p.fixed", "sys.fixed", "sys.before", "p.frame", "sys.afterFrame", "routine",
                                              "p.after"}));
  EXPECT_EQ(log.front(), "p.first");
}

TEST_F(EngineTest, FixedStepsFollowAccumulatedFrameTime) {
  auto& o = engine.CreateObject("o");
  o.AddComponent<Probe>();
  // A frame of no length gets the first-frame callback out of the way without adding time, so the
  // count below starts with nothing accumulated.
  engine.Step(0.0f);  // first frame
  log.clear();
  // Each frame is shorter than a step, so the time has to carry over: the running total after the
  // six frames is 0, 1, 2, 3, 4, 5.
  for (int i = 0; i < 6; ++i) engine.Step(1.0f / 60.0f);
  EXPECT_EQ(Only(log, "p.fixed").size(), 5u);  // 0.1 s of frames = 5 steps of 0.02 s
  log.clear();
  // One second would need 50 steps of 0.02 s, but the engine's own limit per frame decides the
  // count.
  engine.Step(1.0f);  // a long frame is capped
  EXPECT_EQ(Only(log, "p.fixed").size(), size_t(engine.GetTime().MaxFixedStepsPerFrame()));
}

TEST_F(EngineTest, ASetFixedStepPacesTheFixedStepsAndRefusesNonPositiveValues) {
  auto& o = engine.CreateObject("o");
  o.AddComponent<Probe>();
  engine.Step(0.0f);
  engine.GetTime().SetFixedDeltaTime(0.05f);
  log.clear();
  // Nothing was accumulated before, so 0.1 s at 0.05 s a step gives exactly two.
  engine.Step(0.1f);
  EXPECT_EQ(Only(log, "p.fixed").size(), 2u);
  EXPECT_EQ(engine.GetTime().FixedDeltaTime(), 0.05f);
  // NaN needs its own case because every ordered comparison with it is false, so a plain "not
  // above zero" test would let it through.
  for (float bad : {0.0f, -0.02f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    EXPECT_THROW(engine.GetTime().SetFixedDeltaTime(bad), std::invalid_argument);
  // A refused value leaves the earlier step in force.
  EXPECT_EQ(engine.GetTime().FixedDeltaTime(), 0.05f);
}

TEST_F(EngineTest, TheFixedStepFractionIsWhatIsLeftOfAStepAfterTheFrame) {
  struct Case {
    float frame;
    float fraction;  // after this frame, with the default step of 0.02 s
  };
  const Case frames[] = {
      {0.03f, 0.5f},    // one step run, half a step left
      {0.005f, 0.75f},  // no step: the half grows by a quarter
      {0.025f, 0.0f},   // two steps, nothing left (within the step rounding)
      {0.0f, 0.0f},
      {0.019f, 0.95f},
      {1.0f, 0.95f},    // a long frame runs the most steps and drops whole steps it cannot catch up
  };
  // All cases run on one engine, so each starts from the remainder of the one before: 0.01 s left
  // by the first plus 0.005 s makes 0.015 s, which is 0.75 of a step.
  for (const Case& c : frames) {
    engine.Step(c.frame);
    EXPECT_NEAR(engine.GetTime().FixedStepFraction(), c.fraction, 1e-4f) << "after a frame of " << c.frame;
    EXPECT_GE(engine.GetTime().FixedStepFraction(), 0.0f);
    // The bounds are checked apart from the tolerance: a remainder a hair under zero would pass
    // the comparison with 0, yet it is not a valid fraction.
    EXPECT_LT(engine.GetTime().FixedStepFraction(), 1.0f);
  }
}

TEST_F(EngineTest, CreationAndEnableRunInExecutionOrderThenFirstFrameOnce) {
  auto& o = engine.CreateObject("o");
  // Keeping the object inactive holds the callbacks back until both components are attached and
  // labelled; otherwise attach order would decide what is logged.
  o.SetActive(false);
  o.AddComponent<Probe>().label = "late";
  o.AddComponent<Early>().label = "early";
  EXPECT_TRUE(log.empty()) << "inactive objects run no callbacks";
  o.SetActive(true);
  // Create and enable run as a pair for one component before the next is created. The component
  // attached second comes first because of its lower order.
  EXPECT_EQ(log, (std::vector<std::string>{"early.create", "early.enable", "late.create", "late.enable"}));
  log.clear();
  engine.Step(0.01f);
  engine.Step(0.01f);
  EXPECT_EQ(Only(log, "early.first").size(), 1u);
  EXPECT_EQ((std::vector<std::string>{log[0], log[1]}), (std::vector<std::string>{"early.first", "late.first"}));
  auto frames = Only(log, "early.frame");
  EXPECT_EQ(frames.size(), 2u);
  auto it = std::find(log.begin(), log.end(), "late.frame");
  // Both searches stop at the first match, so this compares positions within the first frame.
  EXPECT_LT(std::find(log.begin(), log.end(), "early.frame"), it);
}

TEST_F(EngineTest, ComponentStartingDisabledGetsItsFirstFrameWhenEnabled) {
  auto& o = engine.CreateObject("o");
  o.SetActive(false);
  auto& p = o.AddComponent<Probe>();
  // Disabled before the object is activated, so activation creates the component but does not
  // enable it.
  p.SetEnabled(false);
  o.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"p.create"}));
  engine.RunFrames(3, 0.02f);
  EXPECT_TRUE(Only(log, "p.first").empty());
  EXPECT_TRUE(Only(log, "p.frame").empty());
  p.SetEnabled(true);
  // Enabling calls OnEnable inside SetEnabled, while the first-frame callback waits for the next
  // step.
  EXPECT_EQ(log.back(), "p.enable");
  log.clear();
  engine.Step(0.02f);
  EXPECT_EQ(log.front(), "p.first");
  EXPECT_EQ(Only(log, "p.frame").size(), 1u);
  // Switching off and on again must not make the first-frame callback due a second time.
  p.SetEnabled(false);
  p.SetEnabled(true);
  log.clear();
  engine.Step(0.02f);
  EXPECT_TRUE(Only(log, "p.first").empty()) << "the first-frame step runs once";
}

TEST_F(EngineTest, DeactivationDisablesAndReactivationEnablesWithoutSecondCreation) {
  auto& parent = engine.CreateObject("parent");
  auto& child = engine.CreateObject("child", parent.GetTransform());
  child.AddComponent<Probe>().label = "c";
  engine.Step(0.02f);
  log.clear();
  parent.SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"c.disable"}));
  // The parent's state reaches the child without touching the child's own flag, and that flag is
  // what lets the child come back when the parent does.
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  parent.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c.disable", "c.enable"}));
}

namespace {
// Destroys its victim from inside the frame phase, either at once or deferred. The handle empties
// when the victim is gone, so later frames do nothing.
class Killer : public Behaviour {
 public:
  Ref<GameObject> victim;
  bool immediate = false;
  void OnEveryFrame() override {
    if (GameObject* v = victim.Get()) {
      Note("kill");
      if (immediate) GetEngine().DestroyImmediate(*v);
      else GetEngine().Destroy(*v);
    }
  }
};
}  // namespace

TEST_F(EngineTest, DestroyDuringUpdateIsDeferredToTheEndOfTheFrame) {
  auto& a = engine.CreateObject("a");
  a.AddComponent<Killer>();
  auto& b = engine.CreateObject("b");
  b.AddComponent<Probe>().label = "b";
  Ref<GameObject> handle(&b);
  engine.Step(0.02f);
  // The victim is named only after a full frame, so the first-frame callbacks are over and the log
  // holds one ordinary frame.
  a.GetComponent<Killer>()->victim = &b;
  log.clear();
  engine.Step(0.02f);
  // b still updates in the frame it was destroyed in, then is disabled and destroyed at the end.
  EXPECT_EQ(log, (std::vector<std::string>{"b.fixed", "kill", "b.frame", "b.after",
                                           "b.disable", "b.destroy"}));
  EXPECT_FALSE(handle);
  EXPECT_EQ(handle.Get(), nullptr);
  // Using an empty handle through the arrow throws, whereas Get returns null for the caller to
  // test.
  EXPECT_THROW((void)handle->Name(), std::logic_error);
}

TEST_F(EngineTest, AHandleToADestroyedObjectStaysEmptyWhileNewObjectsTakeItsPlace) {
  auto& a = engine.CreateObject("a");
  Ref<GameObject> oldObject(&a);
  Ref<Component> oldComponent(&a.AddComponent<Probe>());
  engine.DestroyImmediate(a);
  // Enough new objects to reuse every freed place (objects, components and their liveness tokens).
  std::vector<Ref<GameObject>> fresh;
  // If a reused place revived an old handle, oldObject or oldComponent would turn true again. The
  // name check below also shows that each new handle finds its own object.
  for (int i = 0; i < 600; ++i) {
    auto& o = engine.CreateObject("n" + std::to_string(i));
    o.AddComponent<Probe>();
    fresh.emplace_back(&o);
  }
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldComponent);
  for (int i = 0; i < 600; ++i) {
    ASSERT_TRUE(fresh[std::size_t(i)]) << i;
    EXPECT_EQ(fresh[std::size_t(i)]->Name(), "n" + std::to_string(i));
  }
  engine.DestroyImmediate(*fresh[5]);
  EXPECT_FALSE(fresh[5]);
  EXPECT_TRUE(fresh[6]);
}

TEST_F(EngineTest, DestroyImmediateDuringUpdateSkipsTheVictimsLaterSteps) {
  auto& a = engine.CreateObject("a");
  auto& k = a.AddComponent<Killer>();
  k.immediate = true;
  auto& b = engine.CreateObject("b");
  b.AddComponent<Probe>().label = "b";
  engine.Step(0.02f);
  k.victim = &b;
  log.clear();
  engine.Step(0.02f);
  // The fixed phase comes before the frame phase, so "b.fixed" is already logged when the kill
  // happens. The victim's frame and after entries are missing, and its disable and destroy run
  // inside the call.
  EXPECT_EQ(log, (std::vector<std::string>{"b.fixed", "kill", "b.disable", "b.destroy"}));
  EXPECT_EQ(engine.ObjectCount(), 1u);
}

namespace {
// Only the fields named in Register are carried over by Instantiate. The other two stay out on
// purpose of the test: a copy must start with their defaults.
class Linker : public Behaviour {
 public:
  Ref<GameObject> inside;
  Ref<GameObject> outside;
  Ref<Linker> peer;
  int number = 0;
  int runtimeCounter = 0;
  bool sawInsideOnCreate = false;
  void OnCreate() override {
    // Records whether the reference was already filled in, which shows that fields are copied
    // before callbacks run.
    sawInsideOnCreate = bool(inside);
    Note("linker.create");
  }
  void OnEnable() override { Note("linker.enable"); }
  static void Register(ComponentRegistry& r) {
    r.Add<Linker>("Linker").Field("inside", &Linker::inside).Field("outside", &Linker::outside).Field("peer", &Linker::peer).Field("number", &Linker::number);
  }
};
}  // namespace

TEST_F(EngineTest, InstantiateCopiesFieldsRemapsInnerReferencesAndRunsCallbacksInsideTheCall) {
  // Registration has to come before Instantiate, which throws for a component type the registry
  // does not know.
  Linker::Register(engine.GetRegistry());
  auto& outsider = engine.CreateObject("outsider");
  auto& tpl = engine.CreateTemplate("Ball");
  auto& tip = engine.CreateObject("tip", tpl.GetTransform());
  tip.GetTransform().SetLocalPosition({0, 0, 1});
  auto& root = tpl.AddComponent<Linker>();
  auto& childLinker = tip.AddComponent<Linker>();
  root.inside = &tip;
  root.outside = &outsider;
  root.peer = &childLinker;
  root.number = 7;
  root.runtimeCounter = 99;
  EXPECT_TRUE(log.empty()) << "templates never run";

  GameObject& copy = engine.Instantiate(tpl, Vec3(5, 0, 0), IdentityQuat());
  EXPECT_EQ(log, (std::vector<std::string>{"linker.create", "linker.enable", "linker.create", "linker.enable"}));
  auto* c = copy.GetComponent<Linker>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(copy.Name(), "Ball(Clone)");
  EXPECT_EQ(c->number, 7);
  EXPECT_EQ(c->runtimeCounter, 0) << "runtime state starts at its default";
  // References to objects within the template now point to their counterparts in the copy, while
  // the one to the outsider still names the same object.
  EXPECT_EQ(c->inside.Get(), &copy.GetTransform().GetChild(0)->GetGameObject());
  EXPECT_EQ(c->peer.Get(), copy.GetTransform().GetChild(0)->GetGameObject().GetComponent<Linker>());
  EXPECT_EQ(c->outside.Get(), &outsider);
  EXPECT_TRUE(c->sawInsideOnCreate);
  // The tip keeps its local offset of (0, 0, 1) under a root placed at (5, 0, 0), so it ends up at
  // (5, 0, 1).
  EXPECT_FLOAT_EQ(copy.GetTransform().GetChild(0)->Position().x, 5.0f);
  EXPECT_FLOAT_EQ(copy.GetTransform().GetChild(0)->Position().z, 1.0f);
}

TEST_F(EngineTest, InstantiateOfAnUnregisteredComponentFailsClearly) {
  auto& tpl = engine.CreateTemplate("t");
  tpl.AddComponent<Probe>();
  EXPECT_THROW(engine.Instantiate(tpl), std::logic_error);
  // The one object counted is the template itself.
  EXPECT_EQ(engine.ObjectCount(), 1u) << "nothing half-copied is left";
}

namespace {
class FrameOnly : public Behaviour {
 public:
  std::string label;
  void OnEveryFrame() override { Note(label + ".frame"); }
};
class Idle : public Behaviour {};
}  // namespace

// Components whose class keeps a callback empty stop being called for it; the others keep their
// order as components come and go.
TEST_F(EngineTest, ComponentsWithoutACallbackOfTheirOwnLeaveTheOthersInOrder) {
  // Idle objects are placed between the others, so leaving them out of a phase must not disturb
  // their neighbours' order.
  auto idle = [&] { engine.CreateObject("idle").AddComponent<Idle>(); };
  idle();
  engine.CreateObject("a").AddComponent<Probe>().label = "a";
  idle();
  auto& f = engine.CreateObject("f");
  f.AddComponent<FrameOnly>().label = "f";
  idle();
  engine.CreateObject("b").AddComponent<Probe>().label = "b";
  engine.Step(0.02f);
  log.clear();
  engine.Step(0.02f);
  EXPECT_EQ(Only(log, "a."), (std::vector<std::string>{"a.fixed", "a.frame", "a.after"}));
  EXPECT_EQ(log, (std::vector<std::string>{"a.fixed", "b.fixed", "a.frame", "f.frame", "b.frame", "a.after", "b.after"}));

  // Created after a, f and b but with order -200, so it has to go in at the front of lists that
  // are already running, while "c" joins at the end.
  engine.CreateObject("e").AddComponent<Early>().label = "e";
  idle();
  engine.CreateObject("c").AddComponent<Probe>().label = "c";
  log.clear();
  engine.Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"e.first", "c.first", "e.fixed", "a.fixed", "b.fixed", "c.fixed", "e.frame",
                                           "a.frame", "f.frame", "b.frame", "c.frame", "e.after", "a.after", "b.after",
                                           "c.after"}));

  // Takes a component out of the middle of the frame phase; the rest must close up in the same
  // order.
  engine.DestroyImmediate(f);
  log.clear();
  engine.Step(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"e.fixed", "a.fixed", "b.fixed", "c.fixed", "e.frame", "a.frame", "b.frame",
                                           "c.frame", "e.after", "a.after", "b.after", "c.after"}));
}

TEST_F(EngineTest, TreesActivatedOutOfCreationOrderRunByExecutionOrderThenCreation) {
  auto& a = engine.CreateObject("a");
  auto& b = engine.CreateObject("b");
  auto& c = engine.CreateObject("c");
  for (GameObject* o : {&a, &b, &c}) o->SetActive(false);
  a.AddComponent<OrderedProbe<5>>().label = "a1";
  a.AddComponent<OrderedProbe<-1>>().label = "a2";
  a.AddComponent<OrderedProbe<5>>().label = "a3";
  b.AddComponent<OrderedProbe<0>>().label = "b1";
  b.AddComponent<OrderedProbe<-1>>().label = "b2";
  Probe& gone = c.AddComponent<OrderedProbe<5>>();
  gone.label = "c1";
  // Activated last first: creation order and queue order disagree.
  c.SetActive(true);
  b.SetActive(true);
  a.SetActive(true);
  EXPECT_EQ(Only(log, "b"), (std::vector<std::string>{"b2.create", "b2.enable", "b1.create", "b1.enable"}))
      << "activation runs a tree stably by execution order";
  // Removes a component that has been enabled but has not had its first frame, so it must also
  // vanish from those waiting to start.
  engine.DestroyImmediate(gone);
  log.clear();
  engine.Step(0.01f);
  // Order -1 gives a2 and b2, order 0 gives b1, and order 5 gives a1 and a3. Ties follow creation,
  // not the c, b, a activation.
  const std::vector<std::string> order{"a2", "b2", "b1", "a1", "a3"};
  std::vector<std::string> firsts, frames;
  for (auto& s : log) {
    // ".first" and ".frame" are both six characters long, so cutting six leaves the label:
    // "a2.first" becomes "a2".
    if (s.ends_with(".first")) firsts.push_back(s.substr(0, s.size() - 6));
    if (s.ends_with(".frame")) frames.push_back(s.substr(0, s.size() - 6));
  }
  EXPECT_EQ(firsts, order);
  EXPECT_EQ(frames, order);

  // Components that start later go in among the running ones by the same rule.
  auto& d = engine.CreateObject("d");
  d.AddComponent<OrderedProbe<5>>().label = "d1";
  d.AddComponent<OrderedProbe<-1>>().label = "d2";
  d.AddComponent<OrderedProbe<0>>().label = "d3";
  // This step lets the new components start; the next one is logged to show their settled places.
  engine.Step(0.01f);
  log.clear();
  engine.Step(0.01f);
  frames.clear();
  for (auto& s : log)
    if (s.ends_with(".frame")) frames.push_back(s.substr(0, s.size() - 6));
  // Each newcomer goes behind the running components of equal order: d2 after b2, d3 after b1, d1
  // after a3.
  EXPECT_EQ(frames, (std::vector<std::string>{"a2", "b2", "d2", "b1", "d3", "a1", "a3", "d1"}));
}

TEST_F(EngineTest, DeactivationDisablesChildrenAndLaterComponentsFirstWithinEachExecutionOrder) {
  auto& parent = engine.CreateObject("parent");
  auto& child = engine.CreateObject("child", parent.GetTransform());
  parent.AddComponent<OrderedProbe<0>>().label = "p1";
  parent.AddComponent<OrderedProbe<5>>().label = "p2";
  child.AddComponent<OrderedProbe<0>>().label = "q1";
  child.AddComponent<OrderedProbe<5>>().label = "q2";
  log.clear();
  parent.SetActive(false);
  // Order 0 is still handled before order 5, but inside each group the child goes before its
  // parent.
  EXPECT_EQ(log, (std::vector<std::string>{"q1.disable", "p1.disable", "q2.disable", "p2.disable"}));
}
